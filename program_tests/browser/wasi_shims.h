// Taken into every unit test program of the browser build (-include): what the tests use
// that WASI lacks.  Never part of the program.
//
// No processes: a death test cannot run its statement in a child, so it is skipped
// where its first one comes, and ctest shows it as skipped; what it checks of an end is
// checked on the site (program_tests/browser/e2e_site.mjs: K ends with 0, Ctrl-C with 255).  No
// resource limits: the full disk's tests are disabled (browser_only_exclusions.cmake).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// The statement and its matcher are still compiled, never run, so that what only a
// death test uses counts as used here too (an exit's predicate is not: WASI's GoogleTest
// has none); what is streamed after the test goes with the skip's message, and the
// switch keeps a dangling else off the hidden if.
#define KOMBINACE_NO_DEATH_TEST(statement, matcher) \
  switch (0)                                        \
  case 0:                                           \
  default:                                          \
    if (false) {                                    \
      statement;                                    \
      static_cast<void>(matcher);                   \
    } else                                          \
      GTEST_SKIP() << "WASI has no death tests"
#define EXPECT_DEATH(statement, matcher) KOMBINACE_NO_DEATH_TEST(statement, matcher)
#define ASSERT_DEATH(statement, matcher) KOMBINACE_NO_DEATH_TEST(statement, matcher)
#define EXPECT_EXIT(statement, predicate, matcher) KOMBINACE_NO_DEATH_TEST(statement, matcher)
#define ASSERT_EXIT(statement, predicate, matcher) KOMBINACE_NO_DEATH_TEST(statement, matcher)

// Makes a fresh directory from a pattern ending in XXXXXX.
inline char* mkdtemp(char* pattern) {
  const std::size_t length = std::strlen(pattern);
  if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) return nullptr;
  static unsigned counter = 0;
  unsigned seed = static_cast<unsigned>(std::rand());
  for (int attempt = 0; attempt < 1000; ++attempt) {
    unsigned drawn = seed * 2654435761u + ++counter * 40503u;
    for (std::size_t i = length - 6; i < length; ++i, drawn /= 36)
      pattern[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[drawn % 36];
    if (mkdir(pattern, 0700) == 0) return pattern;
  }
  return nullptr;
}

// No users, permissions, devices, FIFOs or alarms: the tests that need them are
// disabled (browser_only_exclusions.cmake); these only let them compile.
inline uid_t geteuid() { return 1000; }
inline int setgid(gid_t) { return -1; }
inline int setuid(uid_t) { return -1; }
inline int chmod(const char*, mode_t) { return -1; }
inline int mknod(const char*, mode_t, dev_t) { return -1; }
inline dev_t makedev(int, int) { return 0; }
inline int mkfifo(const char*, mode_t) { return -1; }
inline unsigned alarm(unsigned) { return 0; }
// Only death tests' children move their streams, and they are skipped.
inline int dup2(int, int) { return -1; }
