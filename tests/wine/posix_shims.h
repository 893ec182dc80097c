// Taken into every unit test program of the Windows build (-include): the few POSIX
// calls the tests make that the Windows C library lacks or spells otherwise.  Never
// part of the program.
#pragma once

#include <direct.h>
#include <io.h>
#include <process.h>

#include <cstring>

// mkdir with a mode, which Windows has no use for.
inline int mkdir(const char* path, int) { return _mkdir(path); }

// Makes a fresh directory from a pattern ending in XXXXXX.  The tests' patterns start
// with /tmp/, which wine finds on the drive of the Unix root, the current one when the
// tests run.
inline char* mkdtemp(char* pattern) {
  const std::size_t length = std::strlen(pattern);
  if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) return nullptr;
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    unsigned seed = static_cast<unsigned>(_getpid()) * 2654435761u + ++counter * 40503u;
    for (std::size_t i = length - 6; i < length; ++i, seed /= 36)
      pattern[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[seed % 36];
    if (_mkdir(pattern) == 0) return pattern;
  }
  return nullptr;
}
