// What holds the working files: the machine's own files, or a folder in memory in the
// tests.  files.cc builds every operation of files.h once on these few calls on names
// and handles, and calls whichever table UseFileSystem made current (the machine's
// until then), as the console calls its backend (console_backend.h).  No call stops the
// program: each gives back the program's error number for a failure (0 for none), and
// files.cc decides what the failure means.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class FileAccess { Read, ReadWrite, Write };

struct SystemFileOpening {
  int Handle;  // -1 when the opening failed
  int Error;
};

struct FileSystem {
  // Opens the program's own file of that name: a regular file with no other name, which
  // the name still leads to once it is open.  A symbolic link, a file with other hard
  // links, a directory, FIFO, socket or device, or a file whose name led elsewhere by
  // the time it was opened, is refused with 5, without being followed, waited on or
  // changed.  With makeIfMissing a missing file is made, exclusively; an existing one is
  // opened as it is (Empty empties it).  A file made for ReadWrite (the scratch file,
  // which only the program reads back) is its user's alone, where the system has modes;
  // one made for Write (the page) gets the mode of any new file.
  SystemFileOpening (*Open)(const std::string& name, FileAccess access, bool makeIfMissing);
  // Cuts the open file to no bytes.
  int (*Empty)(int handle);
  // Reads up to size bytes at position: the number read (0 at or past the end), or -1
  // for a failed read.
  std::int64_t (*Read)(int handle, std::int64_t position, void* bytes, std::size_t size);
  // Writes the bytes at position, going on after a short write until one fails: the
  // number written, all of size unless a write failed (a full disk).
  std::size_t (*Write)(int handle, std::int64_t position, const void* bytes, std::size_t size);
  // The open file's length in bytes, or -1 with the error in error.
  std::int64_t (*Length)(int handle, int& error);
  int (*Close)(int handle);
  // Erases the closed file; 5 also when the user may not write it.  The POSIX files and
  // the folder in memory erase only the very file last opened under the name: 5 when
  // the name leads to anything else by then.
  int (*Erase)(const std::string& name);
  // The claim of ReserveForThisCopy: takes it on the open file (handle -1: none open),
  // or finds this copy holding it already; 5 when another copy holds it.
  int (*Reserve)(int handle);
  // Lets this copy's claim go.
  void (*Release)();
  // Whatever the system needs before the first file operation (SetUpFiles).
  void (*SetUp)();
};

// The machine's own files; each build links one system's.
const FileSystem& MachineFileSystem();

// Makes `files` the working files' system from the next operation on; the caller keeps
// it alive while it is in use.  Files still open on the previous one are not carried
// over: bind and open them again.
void UseFileSystem(const FileSystem& files);
