# A Linux program cross-built for another processor (ARM64, cmake/aarch64-linux-gnu.cmake):
# with the tests, GoogleTest built here from its sources, since the host's libgtest is
# for the host's processor.  The tests run under CMAKE_CROSSCOMPILING_EMULATOR, with the
# target's character-set converters where scripts/build-arm64 found them.
set(KOMBINACE_TARGET_GCONV_PATH "" CACHE PATH "The target's gconv modules, for iconv under qemu")
if(KOMBINACE_TARGET_GCONV_PATH AND EXISTS ${KOMBINACE_TARGET_GCONV_PATH}/gconv-modules)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E GCONV_PATH=${KOMBINACE_TARGET_GCONV_PATH})
endif()
if(KOMBINACE_TESTS)
  set(KOMBINACE_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${KOMBINACE_GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Not our code: its warnings are not ours to fix.
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
  if(NOT TARGET GTest::gtest_main)  # older GoogleTests name them only as gtest_main
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
endif()
