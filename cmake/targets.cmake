# Adds each folder below `parent` that has a CMakeLists.txt.
function(deadfall_add_folders parent)
  file(GLOB lists CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${parent}/*/CMakeLists.txt")
  foreach(list IN LISTS lists)
    get_filename_component(folder "${list}" DIRECTORY)
    add_subdirectory("${folder}")
  endforeach()
endfunction()

# What libraries and programs have in common. Only the headers of the layers in USES (and of those they use) are on the
# include path, so an include that points the wrong way does not compile.
function(_deadfall_configure target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES;PACKAGES;LIBRARIES")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  target_sources(${target} PRIVATE ${sources})
  target_precompile_headers(${target} REUSE_FROM precompiled)
  target_link_libraries(${target} PUBLIC ${arg_USES} PRIVATE ${arg_LIBRARIES})

  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "^(src|tools)/" "" prefix "${folder}")
  set(view "${PROJECT_BINARY_DIR}/layers/${target}")
  get_filename_component(parent "${view}/${prefix}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${view}/${prefix}" SYMBOLIC)
  target_include_directories(${target} PUBLIC "${view}")

  foreach(package IN LISTS arg_PACKAGES)
    pkg_check_modules(${package} REQUIRED QUIET ${package})
    target_include_directories(${target} SYSTEM PRIVATE ${${package}_INCLUDE_DIRS})
    list(REMOVE_ITEM ${package}_CFLAGS_OTHER -D_REENTRANT) # obsolete, and it would rule out the precompiled header
    target_compile_options(${target} PRIVATE ${${package}_CFLAGS_OTHER})
    target_link_libraries(${target} PRIVATE ${${package}_LINK_LIBRARIES})
  endforeach()
endfunction()

# deadfall_library(<name> [USES our layers...] [PACKAGES pkg-config names...] [LIBRARIES others...])
# Makes a library of every source below the current folder. It is always linked whole, as components register
# themselves and may be named by data alone.
function(deadfall_library name)
  add_library(${name}_code STATIC)
  _deadfall_configure(${name}_code ${ARGN})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_code>")
endfunction()

# The same for an executable.
function(deadfall_program name)
  add_executable(${name})
  _deadfall_configure(${name} ${ARGN})
endfunction()
