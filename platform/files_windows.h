// What the files module offers on Windows besides files.h.  There the error numbers
// are the system's own (GetLastError: 2 file not found, 3 path not found, 4 too many
// open files, 5 access denied); ErrorNumberOfSystemError takes such a code, folds the
// other codes into these four and makes a full disk 101.
//
// The claim of ReserveForThisCopy is a named mutex per folder (named by volume and
// file index, so every path to the folder is the same folder), which the system drops
// when the process ends, however it ends.  Nothing is written into the folder.  A
// mutex of that name that exists already is a claim by another copy.
#pragma once

#include <string>

// The name of the current folder's mutex; empty when the folder cannot be opened.
std::wstring WorkingDirectoryClaimName();
