# Fails when a source of a platform folder includes a header of a folder it
# may not use. Run as
#   cmake -DROOT=<platform/linux> -DRULES=<file> -P check_includes.cmake
# RULES holds one line per folder: the folder, then every folder it may use
# (itself and those below it), separated by spaces. A quoted include names its
# folder ("gdi/gdi.h"); one without a folder must lie beside the file. Files
# directly in ROOT (main.cpp) may include every folder.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT RULES)
  message(FATAL_ERROR "check_includes.cmake needs ROOT and RULES")
endif()

file(STRINGS "${RULES}" rule_lines)
set(folders)
foreach(line IN LISTS rule_lines)
  string(REPLACE " " ";" words "${line}")
  list(POP_FRONT words folder)
  list(APPEND folders ${folder})
  set(may_use_${folder} ${words})
endforeach()

set(violations)
file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/*.cpp" "${ROOT}/*.h")
foreach(source IN LISTS sources)
  get_filename_component(directory "${source}" DIRECTORY)
  if(directory STREQUAL "")
    set(allowed ${folders})
  elseif(directory IN_LIST folders)
    set(allowed ${may_use_${directory}})
  else()
    list(APPEND violations "${source}: lies in ${directory}, which is no platform folder")
    continue()
  endif()
  file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${include}")
    if(header MATCHES "^([^/]+)/")
      set(target_folder "${CMAKE_MATCH_1}")
      if(NOT target_folder IN_LIST allowed)
        list(JOIN allowed ", " shown)
        list(APPEND violations "${source}: includes ${header}, but ${directory} may use only: ${shown}")
      endif()
    elseif(NOT EXISTS "${ROOT}/${directory}/${header}")
      list(APPEND violations "${source}: includes ${header} without its folder")
    endif()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "platform folders include headers of folders above them:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} platform sources include only folders below their own")
