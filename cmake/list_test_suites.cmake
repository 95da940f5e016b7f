# Writes the CTest entries of one GoogleTest program: one per test suite (a fixture, or one instantiation of a
# parameterised suite), named after the suite and running all of its tests in one process. Run after each link:
#   cmake -DPROGRAM=<program> -DLABEL=<label> -DOUTPUT=<file> -DWORKING_DIRECTORY=<dir> \
#         -DSKIP_RETURN_CODE=<status of a run that skipped tests> [-DENVIRONMENT=<var=value>] -P list_test_suites.cmake
execute_process(COMMAND ${PROGRAM} --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}\n${errors}")
endif()

# Parameter values and type names follow a '#'; only the names matter, and list separators must not reach the
# list below.
string(REGEX REPLACE "[ \t]*#[^\n]*" "" listing "${listing}")
string(REGEX REPLACE "[][;\\]" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(suites)
set(suite)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    # Disabled suites stay out, as GoogleTest leaves them out of a run.
    if(suite MATCHES "^DISABLED_|/DISABLED_")
      set(suite)
    else()
      list(APPEND suites "${suite}")
      set(count_${suite} 0)
    endif()
  elseif(suite AND line MATCHES "^  [^ ]" AND NOT line MATCHES "^  DISABLED_")
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()

set(content "# Written by list_test_suites.cmake from ${PROGRAM} --gtest_list_tests\n")
foreach(suite IN LISTS suites)
  if(count_${suite} EQUAL 0)
    continue()
  endif()
  # The limit only ends a suite that hangs: two minutes for the first test, half a minute for each further one.
  math(EXPR timeout "120 + 30 * (${count_${suite}} - 1)")
  if(timeout GREATER 900)
    set(timeout 900)
  endif()
  string(APPEND content
    "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
    " TIMEOUT ${timeout} LABELS [==[${LABEL}]==] SKIP_RETURN_CODE ${SKIP_RETURN_CODE}")
  if(ENVIRONMENT)
    string(APPEND content " ENVIRONMENT [==[${ENVIRONMENT}]==]")
  endif()
  string(APPEND content ")\n")
endforeach()
file(WRITE "${OUTPUT}" "${content}")
