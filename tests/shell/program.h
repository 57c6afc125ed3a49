// What the shell's tests share: a temporary current directory for the
// settings file, and a running program (frame, table window, splash) started
// through the real start-up code and driven through the platform layer.
#pragma once

#include "test_game.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Makes a fresh directory the current one; puts the old one back and removes
// the new one with everything in it at the end.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    const std::string& Path() const { return path_; }
    // count nested folders of the given name inside this one; answers the deepest.
    std::string MakeSubdirectories(int count, const std::string& name) const;

private:
    std::string path_;
    std::string previous_;
};

void ChangeDirectory(const std::string& path);
std::string ReadFile(const std::string& path);  // the bytes; empty when there is none
// A profile file as text: its CR LF line ends read as \n.
std::string ReadText(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);
std::string SettingsFileText();  // ReadText of the test game's settings file in the current directory

// ---- A running program ----

// InitApplication with the test program's resources; answers its result.
int StartProgram(int showCommand);
// Closes whatever the last start left (frame, splash, dialogs), empties the
// queue, including the quit message, and unregisters the classes, so that the
// next start begins afresh.
void StopProgram();

HWND Frame();
HWND TableWindow();
HWND FindSplash();  // the window of class "KWTSplash", none when there is none
std::vector<HWND> TopLevelWindows();
UINT ClassStyle(HWND window);
// A visible top-level window of no program's class, to take the activation.
HWND CreateOtherWindow();
// The module of a program whose card back is missing.
HINSTANCE MissingCardInstance();
// The module of a program without a splash picture.
HINSTANCE NoSplashInstance();
// The module of a menu with the Restart command.
HINSTANCE RestartMenuInstance();

// Dispatches messages for the given time (timers fire as they fall due).
void PumpFor(int milliseconds);
// Dispatches messages until the condition holds or a generous deadline has
// passed; whether it held.
bool PumpUntil(const std::function<bool()>& condition, int milliseconds = 60000);
// Dispatches until nothing is left to do.
void PumpUntilIdle();

// Runs action once the modal loop of a dialog or message box opened by
// opener has started (with the dialog as the active window), then keeps the
// loop running for dwellMilliseconds before closing it with closeCommand
// (IDOK, IDCANCEL ... sent as WM_COMMAND to the dialog). Answers the dialog
// that was seen, or none.
HWND RunModal(const std::function<void()>& opener, const std::function<void(HWND dialog)>& action,
              int dwellMilliseconds, WPARAM closeCommand);
// Whether the last RunModal had to close its dialog itself.
bool ModalClosedByTest();

// Mouse and keyboard input as the platform delivers it.
void PressAt(HWND window, int x, int y);
void ReleaseAt(HWND window, int x, int y);
void MoveTo(HWND window, int x, int y);
void PressKey(HWND window, int virtualKey);
