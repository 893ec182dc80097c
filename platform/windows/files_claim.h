// What the Windows files (files.cc) and their claim (files_claim.cc) share, and nothing
// else uses: how one file is told from another and where a handle's file stands, and
// the claim's two answers that an opening and an erase ask for.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// A file as the system tells one from another: its volume and its index there.
struct FileId {
  DWORD Volume = 0;
  DWORD IndexHigh = 0;
  DWORD IndexLow = 0;
  bool operator==(const FileId&) const = default;
};

FileId IdOf(const BY_HANDLE_FILE_INFORMATION& about);
// The error number of files.h for the system's error code.
int ErrorOf(DWORD error);
// The system's handle of a descriptor of the C library.
HANDLE HandleOf(int descriptor);
// The overlapped position of a read, a write or a lock.
OVERLAPPED At(std::int64_t position);
// The path the system gives for the handle, every link and short name resolved; empty
// when it gives none.
std::wstring FinalPathOf(HANDLE handle);
// The path of the file of that name in the current folder itself; empty when the
// folder's is not known.
std::wstring PathInFolder(const std::string& name);
// The system's names are alike in any case; an empty path is no file's.
bool SamePath(const std::wstring& one, const std::wstring& other);

// Lets the claim go when it is on the file of that name, which an erase by another
// program leaves standing until the claim's handle is closed; true when it was.
bool LetGoOfTheClaimOn(const std::string& name);
// The claim is held on that very file.
bool HeldAlready(const FileId& id);
