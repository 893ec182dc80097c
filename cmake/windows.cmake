# The Windows build (cross-built with cmake/mingw-w64-x86_64.cmake, or native with
# MinGW-w64): one executable that needs no other file, the Windows headers without
# their rarely used parts, and, with the tests, GoogleTest built from its sources and
# every test program started under wine.

# The C and C++ runtimes and the threads library linked in, not as DLLs beside it.
add_link_options(-static -static-libgcc -static-libstdc++)
# The wide-character API, no min and max macros, Windows 7 and later.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE _WIN32_WINNT=0x0601)

if(CMAKE_CROSSCOMPILING)
  # wine keeps its settings (its "prefix") inside the build folder, made on first use.
  set(KOMBINACE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${PROJECT_SOURCE_DIR}/tests/wine/run-under-wine ${KOMBINACE_WINE_PREFIX})
endif()

if(KOMBINACE_TESTS)
  # Debian's googletest package ships the sources; the host's libgtest is no use here.
  set(KOMBINACE_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${KOMBINACE_GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # The POSIX regular expressions of the death tests' messages (tests/wine/include).
  target_compile_definitions(gtest PUBLIC GTEST_HAS_POSIX_RE=1)
  target_include_directories(gtest BEFORE PUBLIC ${PROJECT_SOURCE_DIR}/tests/wine/include)
  # Not our code: its warnings are not ours to fix.
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
  if(NOT TARGET GTest::gtest_main)  # older GoogleTests name them only as gtest_main
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
endif()
