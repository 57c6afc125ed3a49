# kwt_add_test_program(<name> <source>...
#                      [LIBRARIES <library>...] [WINDOWS] [LABELS <label>...])
# A GoogleTest program whose cases ctest finds when it runs them. WINDOWS:
# the tests meet the window system, so the program runs inside a
# QApplication on Qt's offscreen platform (tests/support/main.cpp);
# otherwise GoogleTest's own main runs them.
function(kwt_add_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WINDOWS" "" "LIBRARIES;LABELS")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  set(properties)
  if(arg_WINDOWS)
    target_link_libraries(${name} PRIVATE kwt::test_main)
    list(APPEND properties ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(arg_LABELS)
    list(APPEND properties LABELS "${arg_LABELS}")
  endif()
  if(properties)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
