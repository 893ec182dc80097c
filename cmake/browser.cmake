# The WebAssembly build (cmake/wasm32-wasi.cmake): the portable Extended (long double
# is binary128 there), and with the tests GoogleTest built from its sources and every
# test program started under node's WASI (program_tests/browser/run-under-node.mjs),
# with the build's folder and the system's temporary folder open to it.
include(${CMAKE_CURRENT_LIST_DIR}/GoogleTestFromSources.cmake)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
# WebAssembly has one rounding mode and no floating-point exceptions, so clang says it
# overrides -frounding-math and -ftrapping-math; the portable Extended rounds and
# reports its faults itself, and the doubles it uses round to nearest as everywhere.
add_compile_options(-Wno-unsupported-floating-point-opt)
# wasm-ld gives a program 64 KiB of stack unless told otherwise; Linux gives 8 MiB.
add_link_options(-Wl,-z,stack-size=8388608)
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-warnings ${PROJECT_SOURCE_DIR}/program_tests/browser/run-under-node.mjs)

if(KOMBINACE_TESTS)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  AddGoogleTestFromSources()
  # WASI has no dup2 to capture the standard streams with.
  target_compile_definitions(gtest PUBLIC GTEST_HAS_STREAM_REDIRECTION=0)
  # GoogleTest's own build turns exceptions on; the wasm32 libc++ has none.
  target_compile_options(gtest PRIVATE -fno-exceptions)
  target_compile_options(gtest_main PRIVATE -fno-exceptions)
endif()
