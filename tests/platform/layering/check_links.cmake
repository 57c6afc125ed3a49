# Fails when a platform folder's library uses a function or object that only
# a folder above it defines: a call upwards that no include shows, such as a
# Win32 function of USER called from GDI through <windows.h>. Run as
#   cmake -DNM=<nm> -DRULES=<file> -DARCHIVES=<folder>=<library>,... -P check_links.cmake
# RULES is the file check_includes.cmake reads; ARCHIVES names each folder's
# static library.
cmake_minimum_required(VERSION 3.25)
if(NOT NM OR NOT RULES OR NOT ARCHIVES)
  message(FATAL_ERROR "check_links.cmake needs NM, RULES and ARCHIVES")
endif()

file(STRINGS "${RULES}" rule_lines)
foreach(line IN LISTS rule_lines)
  string(REPLACE " " ";" words "${line}")
  list(POP_FRONT words folder)
  set(may_use_${folder} ${words})
endforeach()

# The names of the library's symbols that nm lists with the options. nm -P
# prints "name type [value size]" per symbol; the "library[object]:" lines
# between its objects do not match.
function(read_symbols archive options out)
  execute_process(COMMAND ${NM} -P ${options} "${archive}" OUTPUT_VARIABLE text RESULT_VARIABLE failed
                  ERROR_QUIET)
  if(failed)
    message(FATAL_ERROR "${NM} cannot read ${archive}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${text}")
  set(names)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+) ([A-Za-z])( |$)")
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" archives "${ARCHIVES}")
set(folders)
foreach(entry IN LISTS archives)
  string(REGEX MATCH "^([^=]+)=(.+)$" matched "${entry}")
  set(folder "${CMAKE_MATCH_1}")
  set(archive_${folder} "${CMAKE_MATCH_2}")
  list(APPEND folders ${folder})
  read_symbols("${archive_${folder}}" "-g;--defined-only" defined)
  foreach(name IN LISTS defined)
    if(NOT DEFINED "owner_${name}")
      set("owner_${name}" ${folder})
    endif()
  endforeach()
endforeach()

set(violations)
foreach(folder IN LISTS folders)
  read_symbols("${archive_${folder}}" "-u" used)
  list(REMOVE_DUPLICATES used)
  foreach(name IN LISTS used)
    if(DEFINED "owner_${name}")
      set(owner "${owner_${name}}")
      if(NOT owner IN_LIST may_use_${folder})
        list(APPEND violations "${folder} uses ${name}, which ${owner} defines")
      endif()
    endif()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "platform folders use what folders above them define:\n  ${text}")
endif()
list(LENGTH folders count)
message(STATUS "${count} platform folders use only what the folders below them define")
