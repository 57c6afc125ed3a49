# Removes what an install of a build put into a place, as its record says
# (cmake/KwtInstallRecord.cmake): the files, then the folders that install
# made, deepest first, each only when it is empty. Nothing the record does
# not name is touched, so a file added since in one of those folders stays,
# and so does its folder.
#
#   [DESTDIR=<stage>] cmake -DKWT_BUILD=<build> -DKWT_PREFIX=<prefix> -P KwtUninstall.cmake
#
# The place is DESTDIR and the prefix, as the install was given them; an
# uninstall without a matching install says so and fails.
if(NOT KWT_BUILD OR NOT KWT_PREFIX)
  message(FATAL_ERROR "usage: [DESTDIR=<stage>] cmake -DKWT_BUILD=<build> -DKWT_PREFIX=<prefix> -P KwtUninstall.cmake")
endif()
# cmake --install makes the prefix absolute; so does this.
cmake_path(ABSOLUTE_PATH KWT_PREFIX NORMALIZE)
string(REGEX REPLACE "(.)/+$" "\\1" KWT_PREFIX "${KWT_PREFIX}")
set(place "$ENV{DESTDIR}|${KWT_PREFIX}")
string(SHA1 hash "${place}")
set(record "${KWT_BUILD}/install-records/${hash}.txt")
if(NOT EXISTS "${record}")
  if("$ENV{DESTDIR}" STREQUAL "")
    message(FATAL_ERROR "uninstall: ${KWT_BUILD} has installed nothing with the prefix ${KWT_PREFIX}")
  endif()
  message(FATAL_ERROR "uninstall: ${KWT_BUILD} has installed nothing with the prefix ${KWT_PREFIX} under DESTDIR=$ENV{DESTDIR}")
endif()

file(STRINGS "${record}" lines)
list(POP_FRONT lines first)
if(NOT first STREQUAL "place ${place}")
  message(FATAL_ERROR "uninstall: ${record} is the record of another place: ${first}")
endif()
set(folders)
set(removed 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^file (/.+)$")
    set(path "${CMAKE_MATCH_1}")
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
      file(REMOVE "${path}")
      math(EXPR removed "${removed} + 1")
    endif()
  elseif(line MATCHES "^folder (/.+)$")
    list(APPEND folders "${CMAKE_MATCH_1}")
  else()
    message(FATAL_ERROR "uninstall: ${record} holds an unknown line: ${line}")
  endif()
endforeach()

# Deepest first: a folder's own folders are gone before it.
list(SORT folders ORDER DESCENDING)
set(kept)
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY "${folder}")
    continue()
  endif()
  file(GLOB children LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
  if(children)
    list(APPEND kept "${folder}")
  else()
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
file(REMOVE "${record}")
message(STATUS "Removed ${removed} files installed with the prefix ${KWT_PREFIX}")
foreach(folder IN LISTS kept)
  message(STATUS "Kept ${folder}: it holds files the install did not put there")
endforeach()
