// What the files module offers on Windows besides files.h.  There the error numbers
// are the system's own (GetLastError: 2 file not found, 3 path not found, 4 too many
// open files, 5 access denied); ErrorNumberOfSystemError takes such a code, folds the
// other codes into these four and makes a full disk 101.
#pragma once

// Keeps a second copy of the program out of the current folder for as long as this
// process runs: a named mutex per folder (by volume and file index, so every path to
// the folder is the same folder), which the system drops when the process ends, however
// it ends.  Nothing is written into the folder.  Returns 0 when this process now holds
// the folder, AccessDenied (5) when a process holds it already (this one included: call
// it once), or the error number of a folder that cannot be opened.
int LockWorkingFolder();
