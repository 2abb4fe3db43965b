# One warning set for every target of the project.
add_library(addonshelf_warnings INTERFACE)
target_compile_options(addonshelf_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wcast-align -Wimplicit-fallthrough -Wmissing-declarations)
if(ADDONSHELF_WERROR)
  target_compile_options(addonshelf_warnings INTERFACE -Werror)
endif()
