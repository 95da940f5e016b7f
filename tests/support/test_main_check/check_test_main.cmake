# Runs a test program whose test leaves a child process running, and fails unless the program failed for it.
#   cmake -DPROGRAM=<leaves_a_child program> -P check_test_main.cmake
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(out MATCHES "child ([0-9]+)")
  execute_process(COMMAND kill ${CMAKE_MATCH_1})
endif()
if(status EQUAL 0 OR NOT err MATCHES "still ran 10 s after the last test")
  message(FATAL_ERROR "${PROGRAM} passed with a child process still running (status ${status}):\n${out}\n${err}")
endif()
