# One static library per source folder, linked along the map of the layers.
#
#   addonshelf_folder(TARGET DIR [TREE] [PUBLIC deps...] [PRIVATE deps...])
#
# builds every .cpp of DIR (and of its subfolders with TREE) into TARGET.
# A folder's headers are seen only through a view of its own in the build
# tree (build/<preset>/folders/TARGET/DIR), and a target's include path holds
# only its own view and those of the folders it links, so that including a
# header of a folder one does not link fails to compile ("No such file").
# Link a folder PUBLIC when your headers include it, PRIVATE when only your
# sources do. A folder may link only folders declared before it, and only
# within the map: engine folders link engine folders, sdk folders engine
# and sdk ones, the app anything; that keeps every arrow pointing down.
#
# Adding a folder: create it, add an addonshelf_folder() line in the
# CMakeLists.txt of its layer after the folders it uses, link it from the
# folders that use it, add it to the layer's aggregate target (engine, sdk)
# or to the app's own links, and update docs/architecture.md (the test
# docs.architecture prints the new drawing). New files in an existing
# folder join by themselves.

set(ADDONSHELF_FOLDER_VIEWS ${CMAKE_BINARY_DIR}/folders)

function(addonshelf_folder target dir)
  cmake_parse_arguments(ARG "TREE" "" "PUBLIC;PRIVATE" ${ARGN})
  get_property(known GLOBAL PROPERTY ADDONSHELF_FOLDERS)
  string(REGEX MATCH "^[a-z]+" layer "${target}")
  foreach(dep IN LISTS ARG_PUBLIC ARG_PRIVATE)
    if(dep MATCHES "::" OR dep STREQUAL "Threads::Threads")
      continue()
    endif()
    if(NOT dep IN_LIST known)
      message(FATAL_ERROR "${target} links ${dep}, which is not a folder declared before it")
    endif()
    string(REGEX MATCH "^[a-z]+" depLayer "${dep}")
    if((layer STREQUAL "engine" AND NOT depLayer STREQUAL "engine")
       OR (layer STREQUAL "sdk" AND depLayer STREQUAL "app"))
      message(FATAL_ERROR "${target} links ${dep}: the ${layer} layer may not use the ${depLayer} layer")
    endif()
  endforeach()

  set(source ${PROJECT_SOURCE_DIR}/${dir})
  set(view ${ADDONSHELF_FOLDER_VIEWS}/${target})
  if(ARG_TREE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${source}/*.cpp)
    # The whole folder, subfolders included, through one link.
    get_filename_component(parent ${view}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${view}/${dir})
      file(CREATE_LINK ${source} ${view}/${dir} SYMBOLIC)
    endif()
  else()
    # Only the folder's own files: its subfolders are folders of their own.
    file(GLOB sources CONFIGURE_DEPENDS ${source}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${source}/*.h)
    file(REMOVE_RECURSE ${view})
    file(MAKE_DIRECTORY ${view}/${dir})
    foreach(header IN LISTS headers)
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${view}/${dir}/${name} SYMBOLIC)
    endforeach()
  endif()
  list(REMOVE_ITEM sources ${source}/main.cpp)

  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${view})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE} addonshelf_warnings)
  set_property(GLOBAL APPEND PROPERTY ADDONSHELF_FOLDERS ${target})
endfunction()

# The drawing of docs/architecture.md, from what the folder targets link:
# a solid arrow for a PUBLIC link, a dotted one for a PRIVATE link.
function(addonshelf_write_folder_graph file)
  get_property(folders GLOBAL PROPERTY ADDONSHELF_FOLDERS)
  set(text "flowchart BT\n")
  foreach(layer engine sdk app)
    string(APPEND text "  subgraph layer_${layer} [${layer}]\n")
    foreach(target IN LISTS folders)
      if(target MATCHES "^${layer}(_|$)")
        string(APPEND text "    ${target}\n")
      endif()
    endforeach()
    string(APPEND text "  end\n")
  endforeach()
  foreach(target IN LISTS folders)
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(dep IN LISTS links)
      if(dep IN_LIST folders)
        if(dep IN_LIST interface)
          string(APPEND text "  ${target} --> ${dep}\n")
        else()
          string(APPEND text "  ${target} -.-> ${dep}\n")
        endif()
      endif()
    endforeach()
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()

# Lets TARGET include the files of DIR (tests, benchmarks, fuzz targets) as
# "DIR/...", through a view like those of the source folders.
function(addonshelf_source_view target dir)
  set(view ${ADDONSHELF_FOLDER_VIEWS}/${dir}-view)
  if(NOT IS_SYMLINK ${view}/${dir})
    file(MAKE_DIRECTORY ${view})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${dir} ${view}/${dir} SYMBOLIC)
  endif()
  target_include_directories(${target} PRIVATE ${view})
endfunction()
