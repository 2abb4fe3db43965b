# Run after a gtest program links (cmake -P): lists its cases and writes
# OUTPUT, a file for ctest that registers one test per suite, or per chunk
# of at most CHUNK cases of a larger suite, each running its cases in one
# process. Names: "Suite" or "Prefix/Suite" for a whole suite, "Suite#1",
# "Suite#2", ... for the chunks of one. ${TARGET}_TESTS holds the names.
foreach(variable PROGRAM TARGET OUTPUT CHUNK WORKING_DIRECTORY)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "WriteTestGroups.cmake needs -D${variable}=...")
  endif()
endforeach()

execute_process(COMMAND ${PROGRAM} --gtest_list_tests
  WORKING_DIRECTORY ${WORKING_DIRECTORY}
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}\n${errors}")
endif()

# Each case may take this long, and a group the sum over its cases, at
# least the limit that one test has anyway.
set(secondsPerCase 60)
set(leastTimeout 300)

# The listing: a line "Prefix/Suite." per suite, then "  Case/Parameter"
# per case; either may end in a comment ("  # GetParam() = ...").
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("cases_${suite}" "")
  elseif(line MATCHES "^  (.+)$")
    list(APPEND "cases_${suite}" "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()

set(script "")
set(names "")
# A case that skips itself shows so in its group's output; no skip pattern
# is set, which would hide a failure of another case of the group.
# Adds test NAME that runs the cases FILTER picks, COUNT of them.
macro(add_group name filter count)
  math(EXPR timeout "${count} * ${secondsPerCase}")
  if(timeout LESS leastTimeout)
    set(timeout ${leastTimeout})
  endif()
  string(APPEND script
    "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
    " TIMEOUT ${timeout})\n")
  list(APPEND names "${name}")
endmacro()

foreach(suite IN LISTS suites)
  set(cases ${cases_${suite}})
  list(LENGTH cases count)
  if(count EQUAL 0)
    continue()
  endif()
  if(count LESS_EQUAL CHUNK)
    add_group("${suite}" "${suite}.*" ${count})
    continue()
  endif()
  # Chunks of nearly equal size, in the suite's order.
  math(EXPR chunks "(${count} + ${CHUNK} - 1) / ${CHUNK}")
  set(first 0)
  foreach(chunk RANGE 1 ${chunks})
    math(EXPR last "${count} * ${chunk} / ${chunks} - 1")
    math(EXPR size "${last} - ${first} + 1")
    list(SUBLIST cases ${first} ${size} part)
    list(JOIN part ":" filter)
    add_group("${suite}#${chunk}" "${filter}" ${size})
    math(EXPR first "${last} + 1")
  endforeach()
endforeach()

string(APPEND script "set([==[${TARGET}_TESTS]==] [==[${names}]==])\n")
file(WRITE ${OUTPUT} "${script}")
