# Sanitizer builds apply to the whole tree, libraries and tests alike.
# "fuzzer" instruments everything for libFuzzer (clang only) and adds the
# fuzz targets under fuzz/; only those link libFuzzer's own main.
if(ADDONSHELF_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(ADDONSHELF_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(ADDONSHELF_SANITIZE STREQUAL "fuzzer")
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ADDONSHELF_SANITIZE=fuzzer needs clang (libFuzzer)")
  endif()
  # The function-type check puts data before each function that the
  # coverage sections cannot refer across ("Cannot represent a difference
  # across sections" in coroutines); the rest of UBSan stays on.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined -fno-sanitize=function)
elseif(NOT ADDONSHELF_SANITIZE STREQUAL "")
  message(FATAL_ERROR "ADDONSHELF_SANITIZE must be address, thread, fuzzer or empty")
endif()
