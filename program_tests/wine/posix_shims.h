// Taken into every unit test program of the Windows build (-include): the POSIX calls
// of the tests' working directory (testing/working_directory.h), which the Windows
// files' own tests use, spelt as the Windows C library spells them.  Never part of the
// program.
#pragma once

#include <direct.h>
#include <io.h>
#include <process.h>
#include <windows.h>

#include <cstring>

// mkdir with a mode, which Windows has no use for.
inline int mkdir(const char* path, int) { return _mkdir(path); }

// Makes a fresh directory from a pattern ending in XXXXXX.  Wine takes a path that
// starts with / as a Unix path, so the tests' /tmp/... would be the machine's /tmp,
// where the folders of death tests' children (fresh runs of the test program, which
// never clean up) would pile up.  Where run-under-wine has made T:\t, /tmp/ becomes
// T:/t/ instead, as long as the pattern.
inline char* mkdtemp(char* pattern) {
  const std::size_t length = std::strlen(pattern);
  if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) return nullptr;
  const DWORD testFolder = GetFileAttributesW(L"T:\\t");
  if (std::strncmp(pattern, "/tmp/", 5) == 0 && testFolder != INVALID_FILE_ATTRIBUTES &&
      (testFolder & FILE_ATTRIBUTE_DIRECTORY) != 0)
    std::memcpy(pattern, "T:/t/", 5);
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    unsigned seed = static_cast<unsigned>(_getpid()) * 2654435761u + ++counter * 40503u;
    for (std::size_t i = length - 6; i < length; ++i, seed /= 36)
      pattern[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[seed % 36];
    if (_mkdir(pattern) == 0) return pattern;
  }
  return nullptr;
}
