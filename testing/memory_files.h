// The working files in memory, for the tests: a folder of names, each a regular file
// with its bytes or something that is not the program's own (a symbolic link, a file
// with a second hard link, a folder, a FIFO), behind the same table of calls as the
// machine's files (file_system.h), so that a test of a stage runs alike on every build
// and touches no disk.
//
// It behaves as the machine's files promise: a name that is not a regular file with one
// name is refused with 5 and left as it is; a read-only file is not opened for writing
// nor erased (5), nor is anything but the file its name's last opening had (5); a
// missing one is 2 unless made; an open handle keeps the bytes of a file erased or
// replaced meanwhile.  A test may also make it fail: a disk that is full
// after so many bytes (the write that does not fit stores what fits), every opening of
// a name failing with an error number, another copy holding the claim on a file, or
// anything at all done to the folder just before a given call (BeforeEachCall).
// Every call is logged, one line each ("open primar", "make primar", "empty primar",
// "write hodnoty.html 16384", "claim primar", ...).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

enum class MemoryKind { Regular, SymbolicLink, SecondHardLink, Folder, Fifo };

struct MemoryNode {
  MemoryKind Kind = MemoryKind::Regular;
  std::string Bytes;
  bool ReadOnly = false;
  bool ClaimedByAnotherCopy = false;
};

// Made the working files' system for as long as it lives (one at a time); the machine's
// files again afterwards.  Open handles die with it.
struct MemoryFiles {
  MemoryFiles();
  ~MemoryFiles();
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;

  // Puts a regular file with these bytes (or another kind of thing) under the name.  A
  // regular file already there gets the bytes, as a program writing into it would give
  // them; anything else is put in place of what was there.
  void Put(std::string_view name, std::string_view bytes = {},
           MemoryKind kind = MemoryKind::Regular);
  // Puts another regular file with these bytes under the name, as a neighbour renaming
  // a file of his own over it does: a handle still open keeps the file it had.
  void Replace(std::string_view name, std::string_view bytes = {});
  void MakeReadOnly(std::string_view name);
  // Takes the name away; a handle still open keeps the file.
  void Remove(std::string_view name);
  bool Exists(std::string_view name) const;
  // The bytes of the regular file of that name; "<absent>" when there is none.
  std::string Bytes(std::string_view name) const;
  // Every byte that does not fit into the files' bytes in all beyond this is a full
  // disk; SIZE_MAX (the default) for none.
  void LimitDisk(std::size_t bytes);
  // Every later opening of the name fails with the error number (0: none fails).
  void FailOpenings(std::string_view name, int error);
  // Another copy holds the claim on the file now named so.
  void ClaimForAnotherCopy(std::string_view name);
  // True when this copy's claim is on the file now named so.
  bool ClaimedByThisCopy(std::string_view name) const;
  // The logged calls that changed a file ("make primar, empty primar"), or "none".
  std::string Changes() const;

  // Called with each call's log line before the call does anything.
  std::function<void(const std::string& call)> BeforeEachCall;

 private:
  // The table's calls (memory_files.cc), which alone work on what follows.
  friend struct MemoryFileCalls;

  std::map<std::string, std::shared_ptr<MemoryNode>, std::less<>> Names;
  std::vector<std::string> Log;
  struct Handle {
    std::shared_ptr<MemoryNode> Node;
    std::string Name;
    bool Writable;
  };
  std::map<int, Handle> Handles;
  int NextHandle = 3;
  std::size_t DiskLimit;
  std::map<std::string, int, std::less<>> FailingOpenings;
  // The file each name led to when it was last opened, if that opening succeeded.
  std::map<std::string, std::shared_ptr<MemoryNode>, std::less<>> LastOpened;
  std::shared_ptr<MemoryNode> Claimed;
};

// The table of calls on the folder of the MemoryFiles that lives now.
const FileSystem& MemoryFileSystem();

// Writes "changes: " and the current folder's Changes to standard output, for a death
// test to match: SetBeforeRunTimeErrorReport(TellMemoryChanges).
void TellMemoryChanges();
