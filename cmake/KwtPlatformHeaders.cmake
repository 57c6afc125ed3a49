# kwt_platform_header_library(<target> <folder/header.h>...)
# An INTERFACE library that carries only the named headers of the platform
# layer (paths relative to the calling folder), for a build tool that shares
# a rule with the layer (the picture generator its colours, the resource
# compiler its byte order) and must see nothing else of it. The headers keep
# their names ("gdi/shading.h"): configure copies them, unchanged, into an
# include folder of the library's own in the build tree, and again whenever
# one changes. Such a header may include the standard library only; one that
# includes a header of the layer stops configure, as its copy would not find
# it.
function(kwt_platform_header_library target)
  if(NOT ARGN)
    message(FATAL_ERROR "kwt_platform_header_library(${target}): no header named")
  endif()
  set(root ${CMAKE_CURRENT_BINARY_DIR}/${target}/include)
  foreach(header IN LISTS ARGN)
    file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/${header} layer_includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    if(layer_includes)
      list(JOIN layer_includes "; " shown)
      message(FATAL_ERROR "${header} of ${target} includes more than the standard library: ${shown}")
    endif()
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${header} COPYONLY)
  endforeach()
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${root})
endfunction()
