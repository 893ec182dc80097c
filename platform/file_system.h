// The system's own part of the working files, which files_posix.cc and files_windows.cc
// implement and nothing else does: a few calls on names and handles, on which files.cc
// builds every operation of files.h once.  No call stops the program: each gives back
// the program's error number for a failure (0 for none), and files.cc decides what the
// failure means.  Used by files.cc only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class FileAccess { Read, ReadWrite, Write };

struct SystemFileOpening {
  int Handle;  // -1 when the opening failed
  int Error;
};

// Opens the program's own file of that name: a regular file with no other name, which
// the name still leads to once it is open.  A symbolic link, a file with other hard
// links, a directory, FIFO, socket or device, or a file whose name led elsewhere by the
// time it was opened, is refused with 5, without being followed, waited on or changed.
// With makeIfMissing a missing file is made, exclusively; an existing one is opened as
// it is (EmptySystemFile empties it).
SystemFileOpening OpenSystemFile(const std::string& name, FileAccess access, bool makeIfMissing);
// Cuts the open file to no bytes.
int EmptySystemFile(int handle);
// Reads up to size bytes at position: the number read (0 at or past the end), or -1
// for a failed read.
std::int64_t ReadSystemFile(int handle, std::int64_t position, void* bytes, std::size_t size);
// Writes the bytes at position, going on after a short write until one fails: the
// number written, all of size unless a write failed (a full disk).
std::size_t WriteSystemFile(int handle, std::int64_t position, const void* bytes, std::size_t size);
// The open file's length in bytes, or -1 with the error in error.
std::int64_t SystemFileLength(int handle, int& error);
int CloseSystemFile(int handle);
// Erases the closed file; 5 also when the user may not write it.
int EraseSystemFile(const std::string& name);

// The claim of ReserveForThisCopy: takes it on the open file (handle -1: none open), or
// finds this copy holding it already; 5 when another copy holds it.
int ReserveSystemFile(int handle);
// Lets this copy's claim go.
void ReleaseSystemReservation();
// Whatever the system needs before the first file operation (SetUpFiles).
void SetUpSystemFiles();
