# One warning set for every target of the project.
add_library(addonshelf_warnings INTERFACE)
target_compile_options(addonshelf_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wcast-align -Wimplicit-fallthrough -Wmissing-declarations)
# A unity build (CMAKE_UNITY_BUILD) compiles several sources as one, which
# GCC then takes for headers: a class of one source that holds a type of
# that source's anonymous namespace (or a coroutine frame holding a lambda)
# would count as a header's class with no linkage. Each source builds alone
# in the other trees, which keep the warning for real headers.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(addonshelf_warnings INTERFACE -Wno-subobject-linkage)
endif()
if(ADDONSHELF_WERROR)
  target_compile_options(addonshelf_warnings INTERFACE -Werror)
endif()
