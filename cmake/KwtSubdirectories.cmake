# kwt_add_subdirectories(): adds every folder beside the calling CMakeLists.txt
# that has a CMakeLists.txt of its own, so a new test or benchmark folder needs
# no edit of its parent.
function(kwt_add_subdirectories)
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir ${entries})
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
