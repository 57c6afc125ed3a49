; The Windows installer of Kestrel Card Table, made with NSIS (makensis) by
; the package step of dist/windows (make package-windows). It installs for
; the user who runs it, without administrator rights:
;  - the three programs, their help documents and the licence in the user's
;    own program folder, %LOCALAPPDATA%\Programs\Kestrel Card Table;
;  - the settings folder %APPDATA%\Kestrel Card Table, where each game keeps
;    its settings file (a game keeps it in the folder it runs in);
;  - a Start-menu folder with one shortcut per game, which starts the game in
;    that settings folder;
;  - an entry in Apps & features, whose uninstaller removes all of this but
;    the settings folder and the player's settings in it.
; /S installs and uninstalls silently.
;
; Given on the command line: VERSION (1.0), VERSION_QUAD (1.0.0.0), COPYRIGHT,
; STAGE (the folder the files come from), ICON and OUTFILE.

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define PRODUCT "Kestrel Card Table"
!define PUBLISHER "Kestrel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KestrelCardTable"
!define SETTINGS_DIR "$APPDATA\${PRODUCT}"
!define MENU_DIR "$SMPROGRAMS\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; A later install goes where the first one went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${COPYRIGHT}"

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; game program, shortcut name, help document
!macro Games Action
  !insertmacro ${Action} brambles "Brambles Solitaire" BRAMBLES.HLP
  !insertmacro ${Action} oldharbor "Old Harbor Solitaire" OLDHAR.HLP
  !insertmacro ${Action} lantern "Lantern Night Solitaire" LNT.HLP
!macroend

!macro InstallGame Program Title Help
  SetOutPath "$INSTDIR"
  File "${STAGE}\${Program}.exe"
  File "${STAGE}\${Help}"
  ; A shortcut's working folder is the output folder when it is made.
  SetOutPath "${SETTINGS_DIR}"
  CreateShortcut "${MENU_DIR}\${Title}.lnk" "$INSTDIR\${Program}.exe" "" "$INSTDIR\${Program}.exe" 0
!macroend

!macro RemoveGame Program Title Help
  Delete "$INSTDIR\${Program}.exe"
  Delete "$INSTDIR\${Help}"
  Delete "${MENU_DIR}\${Title}.lnk"
!macroend

Section "Install"
  SetShellVarContext current
  CreateDirectory "${SETTINGS_DIR}"
  CreateDirectory "${MENU_DIR}"
  !insertmacro Games InstallGame
  SetOutPath "$INSTDIR"
  File "${STAGE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\brambles.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "https://kestrelcardtable.org/"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "HelpLink" "https://kestrelcardtable.org/help/"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Only what the install put there goes: a folder goes only when it is empty,
; and the settings folder stays with the player's settings.
Section "Uninstall"
  SetShellVarContext current
  !insertmacro Games RemoveGame
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  RMDir "${MENU_DIR}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
