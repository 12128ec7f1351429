# Warnings, sanitizers and the compiler cache for every target of the project.

find_program(FW_CCACHE ccache)
if(FW_CCACHE)
  # Precompiled headers need these to be cacheable.
  # The base folder lets worktrees of the same tree share cache entries.
  set(_launcher ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      ${FW_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
endif()

add_library(fw_options INTERFACE)
target_compile_options(fw_options INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough
  -Wno-missing-field-initializers)
if(FW_WERROR)
  target_compile_options(fw_options INTERFACE -Werror)
endif()
if(FW_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_compile_options(fw_options INTERFACE ${_san})
  target_link_options(fw_options INTERFACE ${_san})
endif()
