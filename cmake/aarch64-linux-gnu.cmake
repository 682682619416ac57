# Cross build for 64-bit ARM, a phone's processor: Debian's cross compiler, and Debian's arm64
# libraries unpacked into a root of their own by scripts/arm64-sysroot. The programs run under
# qemu-aarch64-static with that root (CMAKE_CROSSCOMPILING_EMULATOR).
#   cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# The root is found once and handed on to CMake's own test projects through the environment.
if(NOT BOWKEEP_ARM64_ROOT)
  if(DEFINED ENV{BOWKEEP_ARM64_ROOT})
    set(BOWKEEP_ARM64_ROOT "$ENV{BOWKEEP_ARM64_ROOT}")
  else()
    execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/../scripts/arm64-sysroot"
      OUTPUT_VARIABLE BOWKEEP_ARM64_ROOT OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT EXISTS "${BOWKEEP_ARM64_ROOT}/usr/include")
      message(FATAL_ERROR "The arm64 libraries could not be prepared (scripts/arm64-sysroot failed).")
    endif()
  endif()
endif()
set(ENV{BOWKEEP_ARM64_ROOT} "${BOWKEEP_ARM64_ROOT}")

set(CMAKE_SYSROOT "${BOWKEEP_ARM64_ROOT}")
set(CMAKE_FIND_ROOT_PATH "${BOWKEEP_ARM64_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${BOWKEEP_ARM64_ROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${BOWKEEP_ARM64_ROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${BOWKEEP_ARM64_ROOT}")
set(ENV{PKG_CONFIG_PATH} "")
# The loader and the C library both come from the root, so they always match.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L "${BOWKEEP_ARM64_ROOT}")
# The phone build is the game; the game server runs on a server (-DBOWKEEP_SERVER=ON builds it too).
set(BOWKEEP_SERVER OFF CACHE BOOL "Build bowkeep-server")
