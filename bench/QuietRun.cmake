# Runs COMMAND (one short benchmark run) and fails when it ends badly or
# logs an error or an exception: a benchmark's set-up must be as sound as
# the program's (a generated catalogue missing a file the app reads would
# log "cannot read the file" on every run).
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "exit status ${status}, expected 0")
endif()
string(REGEX MATCHALL "\\[(error|exception)\\][^\n]*" problems "${out}${err}")
if(problems)
  message(FATAL_ERROR "the benchmark's run logged: ${problems}")
endif()
if(NOT "${out}" MATCHES "${EXPECT}")
  message(FATAL_ERROR "the run did not measure ${EXPECT}")
endif()
