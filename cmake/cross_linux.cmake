# A Linux program cross-built for another processor (ARM64, cmake/aarch64-linux-gnu.cmake):
# with the tests, GoogleTest built here from its sources, since the host's libgtest is
# for the host's processor.  The tests run under CMAKE_CROSSCOMPILING_EMULATOR, with the
# target's character-set converters where scripts/build-arm64 found them.  Without
# them the tests that need them are skipped with the reason (KOMBINACE_NO_CONVERTERS in
# their environment, under the emulator and in the end-to-end scripts alike).
include(${CMAKE_CURRENT_LIST_DIR}/GoogleTestFromSources.cmake)
set(KOMBINACE_TARGET_GCONV_PATH "" CACHE PATH "The target's gconv modules, for iconv under qemu")
set(KOMBINACE_NO_CONVERTERS "")
if(KOMBINACE_TARGET_GCONV_PATH AND EXISTS ${KOMBINACE_TARGET_GCONV_PATH}/gconv-modules)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E GCONV_PATH=${KOMBINACE_TARGET_GCONV_PATH})
else()
  set(KOMBINACE_NO_CONVERTERS KOMBINACE_NO_CONVERTERS=1)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E ${KOMBINACE_NO_CONVERTERS})
endif()
if(KOMBINACE_TESTS)
  AddGoogleTestFromSources()
endif()
