# Runs COMMAND (a list) and fails unless it exits with EXPECTED; its output
# is shown either way. FRESH_DIR, when given, is emptied first.
if(DEFINED FRESH_DIR)
  file(REMOVE_RECURSE ${FRESH_DIR})
endif()
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status)
if(NOT status STREQUAL "${EXPECTED}")
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECTED}")
endif()
