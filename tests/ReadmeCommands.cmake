# Runs every `scripts/run ARGS` command of the README's first section, from
# the checkout, the way a newcomer would type them: scripts/run builds the
# program and then runs it with ARGS, so this runs the built program (the
# build is ctest's) with the same arguments. The data and state homes
# point into the build tree, so the run leaves the user's folders alone; the
# test fails when a command fails, prints no saved picture, or leaves a new
# file in the checkout.
#   -DREADME=... -DSOURCE_DIR=... -DPROGRAM=... -DHOME_DIR=...
# A bare `scripts/run` anywhere in the README (the set-up's "build and run
# the app") runs too, as a newcomer without a display gets it: the main
# scene's tour, headless. So does every `scripts/run ARGS` of the later
# sections, which must succeed but need not save a picture (a command that
# uses a shell variable belongs to a block that a test of its own runs).
file(STRINGS ${README} lines)
set(commands "")
set(isFirstSection TRUE)
foreach(line IN LISTS lines)
  if(line MATCHES "^## ")
    set(isFirstSection FALSE)
  endif()
  if(line MATCHES "^    scripts/run( [^#$]*)$")
    if(isFirstSection)
      list(APPEND commands "${CMAKE_MATCH_1}")
    else()
      list(APPEND commands "LATER${CMAKE_MATCH_1}")
    endif()
  elseif(line MATCHES "^    scripts/run *(#.*)?$")
    list(APPEND commands "BARE")
  endif()
endforeach()
list(REMOVE_DUPLICATES commands)
list(LENGTH commands count)
if(count EQUAL 0)
  message(FATAL_ERROR "${README}: no program commands before the first '## ' heading")
endif()

function(ListSourceTree out)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/content/* ${SOURCE_DIR}/docs/*)
  # And what the checkout's top holds, so that a folder made beside them shows.
  file(GLOB top LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
  set(${out} "${files};${top}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${HOME_DIR})
ListSourceTree(before)
foreach(arguments IN LISTS commands)
  set(wantsPicture TRUE)
  if(arguments STREQUAL "BARE")
    set(arguments "")
  elseif(arguments MATCHES "^LATER(.*)$")
    set(arguments "${CMAKE_MATCH_1}")
    set(wantsPicture FALSE)
  endif()
  separate_arguments(arguments UNIX_COMMAND "${arguments}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
      XDG_DATA_HOME=${HOME_DIR}/data XDG_STATE_HOME=${HOME_DIR}/state
      ${PROGRAM} ${arguments}
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  message("addonshelf ${arguments}\n${output}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "exit status ${status}: addonshelf ${arguments}")
  endif()
  if(wantsPicture AND NOT output MATCHES "saved screenshot ${HOME_DIR}/data/addonshelf/screenshots/[^\n]+\\.png")
    message(FATAL_ERROR "no picture saved under ${HOME_DIR}/data/addonshelf/screenshots")
  endif()
endforeach()
ListSourceTree(after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the commands changed the checkout (its top, content or docs folder)")
endif()
