# The Windows build (cross-built with cmake/mingw-w64-x86_64.cmake, or native with
# MinGW-w64): one executable that needs no other file, the Windows headers without
# their rarely used parts, and, with the tests, GoogleTest built from its sources and
# every test program started under wine.
include(${CMAKE_CURRENT_LIST_DIR}/GoogleTestFromSources.cmake)

# The C and C++ runtimes and the threads library linked in, not as DLLs beside it.
add_link_options(-static -static-libgcc -static-libstdc++)
# The wide-character API, no min and max macros, Windows 7 and later.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE _WIN32_WINNT=0x0601)

if(CMAKE_CROSSCOMPILING)
  # wine keeps its settings (its "prefix") inside the build folder, made on first use.
  set(KOMBINACE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${PROJECT_SOURCE_DIR}/program_tests/wine/run-under-wine ${KOMBINACE_WINE_PREFIX})
endif()

if(KOMBINACE_TESTS)
  AddGoogleTestFromSources()
  # The POSIX regular expressions of the death tests' messages
  # (program_tests/wine/include).
  target_compile_definitions(gtest PUBLIC GTEST_HAS_POSIX_RE=1)
  target_include_directories(gtest BEFORE PUBLIC ${PROJECT_SOURCE_DIR}/program_tests/wine/include)
endif()
