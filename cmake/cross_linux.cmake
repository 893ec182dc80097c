# A Linux program cross-built for another processor (ARM64, cmake/aarch64-linux-gnu.cmake):
# with the tests, GoogleTest built here from its sources, since the host's libgtest is
# for the host's processor.  The tests run under CMAKE_CROSSCOMPILING_EMULATOR, with the
# target's character-set converters where scripts/build-arm64 found them.
include(${CMAKE_CURRENT_LIST_DIR}/GoogleTestFromSources.cmake)
set(KOMBINACE_TARGET_GCONV_PATH "" CACHE PATH "The target's gconv modules, for iconv under qemu")
if(KOMBINACE_TARGET_GCONV_PATH AND EXISTS ${KOMBINACE_TARGET_GCONV_PATH}/gconv-modules)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E GCONV_PATH=${KOMBINACE_TARGET_GCONV_PATH})
endif()
if(KOMBINACE_TESTS)
  AddGoogleTestFromSources()
endif()
