# Runs COMMAND (a list) and fails unless it exits with EXPECTED; its output
# is shown either way.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status)
if(NOT status STREQUAL "${EXPECTED}")
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECTED}")
endif()
