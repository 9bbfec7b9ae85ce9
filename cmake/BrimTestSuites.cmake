# Registers the suites of one GoogleTest program with CTest, one CTest test
# per suite (a fixture's tests run one after the other in one process).
#
# A test program spends a quarter of a second starting (loading Qt, running
# its static registrations) before its first test, which is more than most of
# its tests take; one process per suite rather than per test halves the time
# of the whole run on two cores. Tests of one suite already share their
# fixture's code and are written to leave nothing behind.
#
# Run by CTest (an include file of the test folder, see brim_tests_in) before
# the tests: it lists the program's suites when the program is newer than the
# list it wrote last, and adds the tests from that list.
#   BRIM_SUITES_PROGRAM   the test program
#   BRIM_SUITES_LIST      the file the CTest lines are written to
#   BRIM_SUITES_DIR       the working folder of the tests
#   BRIM_SUITES_ENV       the environment of the tests (a CMake list)

if(NOT EXISTS "${BRIM_SUITES_PROGRAM}")
  add_test("${BRIM_SUITES_PROGRAM}_NOT_BUILT" "${BRIM_SUITES_PROGRAM}")
  return()
endif()

if(NOT EXISTS "${BRIM_SUITES_LIST}" OR
   "${BRIM_SUITES_PROGRAM}" IS_NEWER_THAN "${BRIM_SUITES_LIST}")
  foreach(e IN LISTS BRIM_SUITES_ENV)
    string(REGEX MATCH "^([^=]+)=(.*)$" _ "${e}")
    set(ENV{${CMAKE_MATCH_1}} "${CMAKE_MATCH_2}")
  endforeach()
  execute_process(COMMAND "${BRIM_SUITES_PROGRAM}" --gtest_list_tests
                  WORKING_DIRECTORY "${BRIM_SUITES_DIR}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors
                  RESULT_VARIABLE rc TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR
      "Listing the tests of ${BRIM_SUITES_PROGRAM} failed (${rc}):\n${errors}")
  endif()
  # A suite's line starts in the first column and its name ends in a full
  # stop ("Suite.", "Prefix/Suite.", "Suite/0.  # TypeParam = int"); test
  # lines are indented. Other lines (the main's greeting) have no full stop
  # after their first word.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  # Each suite may take the run's five minutes per test, up to fifteen.
  set(out "")
  set(suite "")
  set(count 0)
  macro(brim_suite_done)
    if(NOT suite STREQUAL "")
      math(EXPR timeout "${count} * 300")
      if(timeout GREATER 900)
        set(timeout 900)
      endif()
      string(APPEND out
        "add_test([==[${suite}]==] [==[${BRIM_SUITES_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${BRIM_SUITES_DIR}]==]"
        " ENVIRONMENT [==[${BRIM_SUITES_ENV}]==] TIMEOUT ${timeout})\n")
    endif()
  endmacro()
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #]+)\\.( |$)")
      brim_suite_done()
      set(suite "${CMAKE_MATCH_1}")
      set(count 0)
    elseif(line MATCHES "^  [^ ]" AND NOT suite STREQUAL "")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  brim_suite_done()
  file(WRITE "${BRIM_SUITES_LIST}" "${out}")
endif()
include("${BRIM_SUITES_LIST}")
