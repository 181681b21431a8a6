# Run by CTest for each test binary: one CTest test per GoogleTest suite, so a binary starts once a
# suite instead of once a test. The suite list is read from the binary and kept until it is rebuilt.
if(NOT EXISTS "${KKT_TEST_BINARY}")
  add_test("${KKT_TEST_TARGET}:NOT_BUILT" "${KKT_TEST_TARGET}_NOT_BUILT")
  return()
endif()
if(NOT EXISTS "${KKT_TEST_LIST}" OR "${KKT_TEST_BINARY}" IS_NEWER_THAN "${KKT_TEST_LIST}")
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(
    COMMAND "${KKT_TEST_BINARY}" --gtest_list_tests
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result
    TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${KKT_TEST_BINARY} --gtest_list_tests failed: ${result}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(content "")
  foreach(line IN LISTS lines)
    # Suite lines start in the first column ("Suite." or "Prefix/Suite/0.  # TypeParam = ..."),
    # test lines are indented.
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND content
        "add_test(\"${KKT_TEST_TARGET}:${suite}\" \"${KKT_TEST_BINARY}\" \"--gtest_filter=${suite}.*\")\n"
        "set_tests_properties(\"${KKT_TEST_TARGET}:${suite}\" PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 600)\n")
    endif()
  endforeach()
  file(WRITE "${KKT_TEST_LIST}" "${content}")
endif()
include("${KKT_TEST_LIST}")
