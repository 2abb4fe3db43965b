# Precompiled headers. The standard library, fmt and nlohmann/json, which
# most sources include and which take most of their compile time, are parsed
# once per build tree instead of once per source file; the tests add
# GoogleTest and GoogleMock. Each target reuses one of the two headers built
# here, so every target of a tree compiles with the same options.
#
# On by default unless a compiler launcher (a compiler cache) is set, which
# would compile sources against a precompiled header without caching them.
# The fuzz tree builds without, so that a source that misses an include of
# its own still fails to build there.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(pchDefault OFF)
else()
  set(pchDefault ON)
endif()
option(ADDONSHELF_PCH "Build against precompiled headers" ${pchDefault})

set(ADDONSHELF_PCH_HEADERS <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <filesystem> <fstream>
  <functional> <map> <memory> <mutex> <optional> <set> <string> <string_view> <system_error> <unordered_map>
  <utility> <vector> <fmt/format.h> <nlohmann/json.hpp>)

if(ADDONSHELF_PCH)
  # Owners of the two headers: object libraries of one empty source, which
  # compile nothing but the header.
  set(ADDONSHELF_PCH_SOURCE ${CMAKE_BINARY_DIR}/generated/PrecompiledHeader.cpp)
  file(CONFIGURE OUTPUT ${ADDONSHELF_PCH_SOURCE} CONTENT "")
  add_library(addonshelf_pch OBJECT ${ADDONSHELF_PCH_SOURCE})
  target_link_libraries(addonshelf_pch PRIVATE fmt::fmt nlohmann_json::nlohmann_json addonshelf_warnings)
  target_precompile_headers(addonshelf_pch PRIVATE ${ADDONSHELF_PCH_HEADERS})
endif()

# addonshelf_use_pch(TARGET [TESTS]): TARGET compiles against the
# precompiled header of the libraries, or with TESTS that of the tests
# (which also holds GoogleTest); nothing when ADDONSHELF_PCH is off.
function(addonshelf_use_pch target)
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  if(NOT ADDONSHELF_PCH)
    return()
  endif()
  # The header holds fmt's, which are valid only with fmt's definitions.
  target_link_libraries(${target} PRIVATE fmt::fmt)
  if(ARG_TESTS)
    if(NOT TARGET addonshelf_test_pch)
      add_library(addonshelf_test_pch OBJECT ${ADDONSHELF_PCH_SOURCE})
      target_link_libraries(addonshelf_test_pch PRIVATE fmt::fmt nlohmann_json::nlohmann_json GTest::gtest GTest::gmock
        addonshelf_warnings)
      target_precompile_headers(addonshelf_test_pch PRIVATE ${ADDONSHELF_PCH_HEADERS} <gtest/gtest.h>
        <gmock/gmock.h>)
    endif()
    target_precompile_headers(${target} REUSE_FROM addonshelf_test_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM addonshelf_pch)
  endif()
endfunction()
