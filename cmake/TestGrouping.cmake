# How ctest runs the gtest programs' cases. "case": one ctest test, and one
# process, per case (gtest_discover_tests). "suite": one process per suite,
# or per chunk of at most ADDONSHELF_TEST_CHUNK cases of a larger one, so
# that a wide machine still runs a large suite in parallel; the sanitizer
# presets choose it, as their processes each pay a slow start and a leak
# check at the end.
set(ADDONSHELF_TEST_GROUPING "case" CACHE STRING "ctest tests of the gtest programs: case or suite")
set_property(CACHE ADDONSHELF_TEST_GROUPING PROPERTY STRINGS case suite)
set(ADDONSHELF_TEST_CHUNK 10 CACHE STRING "Cases of a suite that one process runs at most (suite grouping)")
if(NOT ADDONSHELF_TEST_GROUPING MATCHES "^(case|suite)$")
  message(FATAL_ERROR "ADDONSHELF_TEST_GROUPING must be case or suite")
endif()
if(NOT ADDONSHELF_TEST_CHUNK MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "ADDONSHELF_TEST_CHUNK must be a positive whole number")
endif()
include(GoogleTest)
set(_addonshelfTestGroupsScript ${CMAKE_CURRENT_LIST_DIR}/WriteTestGroups.cmake)

# Registers the cases of the gtest program TARGET with ctest, as the
# grouping says. Either way ctest's list of the program's tests is
# ${TARGET}_TESTS (read by TEST_INCLUDE_FILES entries added after this call).
function(addonshelf_gtest_tests target)
  if(ADDONSHELF_TEST_GROUPING STREQUAL "case")
    # Parameterised cases carry their own names; ctest takes those, not a dump of the parameter.
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
    return()
  endif()
  # As gtest_discover_tests does: the program lists its cases once it is
  # linked, into a file that ctest reads.
  set(groups ${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DTARGET=${target} -DOUTPUT=${groups}
      -DCHUNK=${ADDONSHELF_TEST_CHUNK} -DWORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}
      -P ${_addonshelfTestGroupsScript}
    BYPRODUCTS ${groups}
    VERBATIM)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_groups_include.cmake)
  file(WRITE ${include}
    "if(EXISTS [==[${groups}]==])\n"
    "  include([==[${groups}]==])\n"
    "else()\n"
    "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()
