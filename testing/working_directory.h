// Scaffolding shared by the tests and the benchmarks, never by the program: a fresh
// working directory that lives as long as one object, a screen row without its
// trailing blanks, a whole file read back, and a source file's number as a run-time
// error report writes it.  Header-only, so that every test and
// benchmark executable takes it without a library of its own.
#pragma once

#include <unistd.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "numbers/run_time_error.h"
#include "platform/files.h"

// The mkdtemp pattern with its "/tmp/" replaced by the folder TMPDIR names, where that
// is set, so that a run given a temporary folder of its own leaves /tmp as it was.  On
// Windows the pattern stays: the tests' folders go to wine's drive T: (posix_shims.h).
inline std::string InTemporaryFolder(std::string pattern) {
#ifndef _WIN32
  const char* folder = std::getenv("TMPDIR");
  if (folder != nullptr && *folder != '\0' && pattern.rfind("/tmp/", 0) == 0)
    pattern = std::string(folder) + pattern.substr(4);
#endif
  return pattern;
}

// Makes a fresh directory from a mkdtemp pattern ("/tmp/kombinace-files-XXXXXX", in
// TMPDIR where that is set) and enters it; on destruction goes back to "/" and removes
// the directory with everything left in it.  As a fixture's member it is made before
// SetUp and removed after TearDown, so TearDown may still close the files inside it.  A
// directory that cannot be made or entered ends the run: no later test could tell where
// its files went.
struct WorkingDirectory {
  explicit WorkingDirectory(const char* pattern) : Path(InTemporaryFolder(pattern)) {
    if (mkdtemp(Path.data()) == nullptr || chdir(Path.c_str()) != 0) {
      std::perror(Path.c_str());
      std::abort();
    }
  }
  ~WorkingDirectory() {
    if (chdir("/") != 0) std::abort();
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  // One owner per directory, or it would be removed twice.
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  std::string Path;
};

// The text without its trailing blanks, as the tests compare screen rows.
inline std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The whole file, byte for byte; "" when it cannot be opened.
inline std::string FileContents(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The four upper-case hexadecimal digits that name the program's source file at path
// in a run-time error report ("0105" for "platform/files.cc", say).
inline std::string SourceFileNumberText(std::string_view path) {
  char digits[5];
  std::snprintf(digits, sizeof digits, "%04X", SourceFileNumber(path));
  return digits;
}

// In a death test's child: from now on no file may grow past bytes, so that a write
// beyond fails as on a full disk.  The limit holds for every file, so also for the one
// that takes the child's messages: leave room for them.  (Unix only; elsewhere nothing
// is limited.)
inline void LimitFileSizes(long bytes) {
  SetUpFiles();
#ifndef _WIN32
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  setrlimit(RLIMIT_FSIZE, &limit);
#else
  (void)bytes;
#endif
}
