# kombinace_test(NAME SOURCE... LINK LIBRARY... [PROPERTIES PROPERTY VALUE...]): the
# unit test program NAME, made of the SOURCEs and linked with the LIBRARYs and
# GoogleTest's main, each of its tests a ctest test with the PROPERTIES.  ctest learns
# the tests by running the program when it is built, under the emulator in a cross
# build and with sanitizers in the test build: 60 s for that, on a loaded machine.
function(kombinace_test name)
  cmake_parse_arguments(PARSE_ARGV 1 test "" "" "LINK;PROPERTIES")
  add_executable(${name} ${test_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${test_LINK} GTest::gtest_main)
  if(test_PROPERTIES)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${test_PROPERTIES})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
