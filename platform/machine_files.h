// The machine's own file calls, which each system's files.cc and files_claim.cc define
// (the browser build's files.cc is posix/files.cc) and nothing else does, and
// MachineFileSystem puts into its table: each call does what its entry in
// FileSystem (file_system.h) says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_system.h"

SystemFileOpening OpenSystemFile(const std::string& name, FileAccess access, bool makeIfMissing);
int EmptySystemFile(int handle);
std::int64_t ReadSystemFile(int handle, std::int64_t position, void* bytes, std::size_t size);
std::size_t WriteSystemFile(int handle, std::int64_t position, const void* bytes, std::size_t size);
std::int64_t SystemFileLength(int handle, int& error);
int CloseSystemFile(int handle);
int EraseSystemFile(const std::string& name);
int ReserveSystemFile(int handle);
void ReleaseSystemReservation();
void SetUpSystemFiles();
