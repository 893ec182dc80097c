# Building the program for WebAssembly (wasm32-wasi) with Debian's clang-19 and lld-19,
# on wasi-libc and the wasm32 libc++ (libc++-19-dev-wasm32), for the site (site/).
#
#   cmake -S . -B build-browser -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake
#
# The project's own settings for such a build (the portable Extended, GoogleTest from
# its sources, the tests under node's WASI) are in cmake/browser.cmake.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(KOMBINACE_BROWSER ON)

set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# The wasm32 libc++ has no exceptions; the program throws none.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld")


set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
