# Read by ctest after the test programs' own lists of cases (a TEST_INCLUDE_FILES
# entry of tests/CMakeLists.txt). The suites of tests/ThreadedSuites.cmake have
# cases that start a thread. Their cases carry the
# label `threads`, and the tsan preset runs only the tests so labelled (whether
# ctest runs a test per case or per suite, cmake/TestGrouping.cmake). Every
# other case is told to stay on one thread, and the test main of a build
# without a sanitizer fails one that starts a thread (tests/support/TestMain.cpp),
# so a suite missing from that list shows up in the default run.
include(${CMAKE_CURRENT_LIST_DIR}/ThreadedSuites.cmake)
foreach(test IN LISTS engine_tests_TESTS app_tests_TESTS)
  # "Prefix/Suite.Case/Parameter" or "Suite.Case" (one per case), "Prefix/Suite",
  # "Suite" or "Suite#2" (one per suite or chunk of one): the suite.
  string(REGEX REPLACE "^([A-Za-z0-9_]+/)?([A-Za-z0-9_]+)([.#].*)?$" "\\2" suite "${test}")
  list(FIND threadedSuites "${suite}" at)
  if(at GREATER -1)
    set_tests_properties("${test}" PROPERTIES LABELS threads)
  else()
    set_tests_properties("${test}" PROPERTIES ENVIRONMENT ADDONSHELF_TEST_ONE_THREAD=1)
  endif()
endforeach()
