# What an install put where, kept so that an uninstall (make uninstall,
# cmake/KwtUninstall.cmake) removes exactly that: the files it installed and
# the folders it had to make, and nothing else.
#
# Each install into a place (DESTDIR and prefix) writes the record
# <build>/install-records/<hash of the place>.txt: a line "place <DESTDIR>|<prefix>",
# then "file <path>" for every file and "folder <path>" for every folder the
# install made, with DESTDIR in front of every path. A later install into the
# same place keeps the folders an earlier one made. The record of another
# place is never touched, so a DESTDIR staging install (a package build's)
# leaves the record of a real installation as it was.
#
#   kwt_install_record_begin()   before the first install rule
#   kwt_install_folder(<dir>...) the folders, relative to the prefix or
#                                absolute, that install rules put files in
#   kwt_install_record_end()     after the last install rule

set(KWT_INSTALL_RECORDS_DIR ${CMAKE_BINARY_DIR}/install-records)

function(kwt_install_folder)
  set_property(GLOBAL APPEND PROPERTY KWT_INSTALL_FOLDERS ${ARGN})
endfunction()

function(kwt_install_record_begin)
  # The folder list is known only once every directory is configured: the
  # rule reads it from a file that kwt_install_record_end writes.
  install(CODE "
    # A folder of kwt_install_folder() as this install makes it: under the
    # prefix unless absolute, DESTDIR in front, no trailing separator.
    function(kwt_record_full_path out folder)
      if(NOT IS_ABSOLUTE \"\${folder}\")
        set(folder \"\${CMAKE_INSTALL_PREFIX}/\${folder}\")
      endif()
      set(folder \"\$ENV{DESTDIR}\${folder}\")
      cmake_path(NORMAL_PATH folder)
      string(REGEX REPLACE \"(.)/+$\" \"\\\\1\" folder \"\${folder}\")
      set(\${out} \"\${folder}\" PARENT_SCOPE)
    endfunction()

    set(KWT_RECORD_PLACE \"\$ENV{DESTDIR}|\${CMAKE_INSTALL_PREFIX}\")
    string(SHA1 kwt_record_hash \"\${KWT_RECORD_PLACE}\")
    set(KWT_RECORD_FILE \"${KWT_INSTALL_RECORDS_DIR}/\${kwt_record_hash}.txt\")
    include(\"${KWT_INSTALL_RECORDS_DIR}/folders.cmake\")
    set(KWT_FOLDERS)
    foreach(kwt_folder IN LISTS KWT_INSTALL_FOLDERS)
      kwt_record_full_path(kwt_folder \"\${kwt_folder}\")
      list(APPEND KWT_FOLDERS \"\${kwt_folder}\")
    endforeach()
    set(KWT_MADE_FOLDERS)
    # Folders an earlier install into this place made, and still there.
    if(EXISTS \"\${KWT_RECORD_FILE}\")
      file(STRINGS \"\${KWT_RECORD_FILE}\" kwt_lines REGEX \"^folder \")
      foreach(kwt_line IN LISTS kwt_lines)
        string(SUBSTRING \"\${kwt_line}\" 7 -1 kwt_folder)
        if(IS_DIRECTORY \"\${kwt_folder}\")
          list(APPEND KWT_MADE_FOLDERS \"\${kwt_folder}\")
        endif()
      endforeach()
    endif()
    # Each folder, and each of its parents, that does not exist yet.
    foreach(kwt_folder IN LISTS KWT_FOLDERS)
      while(NOT IS_DIRECTORY \"\${kwt_folder}\")
        list(APPEND KWT_MADE_FOLDERS \"\${kwt_folder}\")
        cmake_path(GET kwt_folder PARENT_PATH kwt_folder)
      endwhile()
    endforeach()
    list(REMOVE_DUPLICATES KWT_MADE_FOLDERS)")
endfunction()

function(kwt_install_record_end)
  get_property(folders GLOBAL PROPERTY KWT_INSTALL_FOLDERS)
  list(REMOVE_DUPLICATES folders)
  file(MAKE_DIRECTORY ${KWT_INSTALL_RECORDS_DIR})
  file(CONFIGURE OUTPUT ${KWT_INSTALL_RECORDS_DIR}/folders.cmake
       CONTENT "set(KWT_INSTALL_FOLDERS \"@folders@\")\n" @ONLY)
  install(CODE "
    set(kwt_record \"place \${KWT_RECORD_PLACE}\\n\")
    foreach(kwt_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
      set(kwt_file \"\$ENV{DESTDIR}\${kwt_file}\")
      cmake_path(NORMAL_PATH kwt_file)
      cmake_path(GET kwt_file PARENT_PATH kwt_parent)
      # A file elsewhere would leave the record unsure whether its folder
      # was made.
      list(FIND KWT_FOLDERS \"\${kwt_parent}\" kwt_known)
      if(kwt_known EQUAL -1)
        message(FATAL_ERROR \"\${kwt_file} lies in a folder that no kwt_install_folder() names\")
      endif()
      string(APPEND kwt_record \"file \${kwt_file}\\n\")
    endforeach()
    foreach(kwt_folder IN LISTS KWT_MADE_FOLDERS)
      string(APPEND kwt_record \"folder \${kwt_folder}\\n\")
    endforeach()
    file(WRITE \"\${KWT_RECORD_FILE}\" \"\${kwt_record}\")")
endfunction()
