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
# node 20 lets WebAssembly call its WASI functions by V8's fast API calls, and with them
# it ends a program now and then with a segmentation fault of its own after the
# program's last output: V8's heap is left broken when the collector's concurrent
# marking ends while the program runs.  How often depends on the machine's load and on
# how far the program grows its memory; GeneratorTest's programs, whose memory grows as
# they run, end so most times (nodejs/node issues 46777 and 53087).  Without fast API
# calls every WASI function takes V8's ordinary call.
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-warnings --no-turbo-fast-api-calls
    ${PROJECT_SOURCE_DIR}/program_tests/browser/run-under-node.mjs)

if(KOMBINACE_TESTS)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  AddGoogleTestFromSources()
  # WASI has no dup2 to capture the standard streams with.
  target_compile_definitions(gtest PUBLIC GTEST_HAS_STREAM_REDIRECTION=0)
  # GoogleTest's own build turns exceptions on; the wasm32 libc++ has none.
  target_compile_options(gtest PRIVATE -fno-exceptions)
  target_compile_options(gtest_main PRIVATE -fno-exceptions)
endif()
