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
// that may read the file, and a reader's lock cannot be told from a copy's: any lock
// of the byte held elsewhere refuses the claim with 5.  So a user who may only read
// "primar" can keep copies out, but never lets two run side by side.
//
// A working file is reached by its own name only.  After every opening the name is
// opened again as itself (a reparse point not followed), and it must lead to the very
// file opened (the same volume and file index), with one name; a handle whose final
// path is not the current folder's with the file's name (a link the system opens as
// the file it leads to, as wine does with a Unix symbolic link) is refused too, as
// access denied, before anything in the file changes.  An erase goes through a handle
// of the name's file, and only when that is the file the name led to when it was last
// opened: any other is 5, and stays.
#pragma once

#include <cstdint>

// The system refuses other handles' reads and writes of a locked range, and the
// stages' own handles must keep theirs: the byte lies far beyond any record.
inline constexpr std::int64_t ClaimedByte = std::int64_t{1} << 62;
