# kwt_add_game(<name> SOURCES file...)
#
# One game of the collection, from the folder that holds its sources and its
# resource script <name>.rc: the rules module as the static library
# <name>_rules (the game's tests link it too; its headers are found in that
# folder) on the framework, and the program <name> made of it, the platform
# and the compiled resource script with the card pictures.
#
# The whole rules library goes into the program: the shell and the renderer
# call the game's hooks, which the program itself never names, and a static
# library is searched only once.

include(KwtResources)

function(kwt_add_game name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_SOURCES)
    message(FATAL_ERROR "kwt_add_game(${name} SOURCES file...): ${arg_UNPARSED_ARGUMENTS}")
  endif()
  add_library(${name}_rules STATIC ${arg_SOURCES})
  target_include_directories(${name}_rules PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_rules PUBLIC kwt::shell kwt::render kwt::engine)

  add_executable(${name})
  target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_rules>" kwt::platform)
  kwt_add_resources(${name} ${name}.rc SEARCH_PATHS ${KWT_PICTURES_DIR} DEPENDS kwt_pictures)
endfunction()
