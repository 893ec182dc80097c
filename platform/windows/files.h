// What the files module offers on Windows besides files.h.  There the error numbers
// are the system's own (GetLastError: 2 file not found, 3 path not found, 4 too many
// open files, 5 access denied); ErrorNumberOfSystemError takes such a code, folds the
// other codes into these four and makes a full disk 101.
//
// The claim of ReserveForThisCopy is, as on Unix, a lock on the scratch file itself:
// an exclusive lock (LockFileEx) of the one byte ClaimedByte, taken on every opening
// and creation before anything changes, held for the whole run on a handle of its own
// and moved to a file that a creation made anew.  Another process's exclusive lock of
// that byte is another copy.  Under wine the lock is also the Unix file's lock, so a
// copy of the Linux program in the same folder, or a copy under other wine settings,
// is another copy too.  Unlike a Unix write lock, the lock can be had on any handle
// that may read the file: there a user who may only read "primar" can keep copies out.
//
// A working file is reached by its own name only: a handle whose final path is not the
// current folder's with the file's name (a link the system opens as the file it leads
// to, as wine does with a Unix symbolic link) is refused as access denied.
#pragma once

#include <cstdint>

// The system refuses other handles' reads and writes of a locked range, and the
// stages' own handles must keep theirs: the byte lies far beyond any record.
inline constexpr std::int64_t ClaimedByte = std::int64_t{1} << 62;
