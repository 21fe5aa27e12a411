set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}")

# At -O3, g++ 12 gives false -Wrestrict warnings.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -g1 -DNDEBUG")
set(CMAKE_CXX_FLAGS_SANITIZE
    "-O1 -g1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -Wno-maybe-uninitialized")

add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers -Wno-restrict -ffp-contract=off)
add_compile_definitions(GLM_FORCE_CTOR_INIT GLM_FORCE_LEFT_HANDED GLM_ENABLE_EXPERIMENTAL)
add_link_options(-rdynamic) # names in the log's stack traces

find_program(MOLD mold)
if(MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# Paths are hashed relative to the checkout, so that several checkouts share one cache.
find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_PCH_EXTSUM=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)

# The headers that nearly every file needs are compiled once.
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/precompiled.cpp" CONTENT "")
add_library(precompiled OBJECT "${PROJECT_BINARY_DIR}/precompiled.cpp")
target_link_libraries(precompiled PRIVATE fmt::fmt)
set(common_headers
    <algorithm> <array> <chrono> <cmath> <coroutine> <deque> <filesystem> <functional> <map> <memory> <optional> <set>
    <span> <string> <unordered_map> <unordered_set> <utility> <variant> <vector> <fmt/format.h> <glm/glm.hpp>
    <glm/gtc/quaternion.hpp>)
target_precompile_headers(precompiled PRIVATE ${common_headers})

# Without the precompiled header (the preset for clang-tidy), the same headers come first as plain text, so that every
# file is read as the compiler reads it.
if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
  list(TRANSFORM common_headers PREPEND "#include ")
  list(JOIN common_headers "\n" common_includes)
  file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/common_headers.h" CONTENT "#pragma once\n${common_includes}\n")
  add_compile_options(-include "${PROJECT_BINARY_DIR}/common_headers.h")
endif()

# The compiled form differs from one build to the next, so ccache is given what it was made from instead.
get_target_property(headers precompiled PRECOMPILE_HEADERS)
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/CMakeFiles/precompiled.dir/cmake_pch.hxx.gch.sum"
     CONTENT "${headers} ${CMAKE_CXX_COMPILER_VERSION} ${fmt_VERSION}")
