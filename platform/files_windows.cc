// The working files on Windows (files.h), on the system's own calls, so that a failure
// gives the system's own error number.  A file's Descriptor is a C library descriptor
// made from the system's handle, which keeps the header the same on every system; the
// reads and writes go to the handle at the file's position.
#include "platform/files_windows.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "numbers/run_time_error.h"
#include "platform/file_system.h"
#include "platform/files.h"

namespace {

// The claim on the working directory (ReserveForThisCopy): a named mutex.
HANDLE DirectoryClaim = nullptr;

// Other programs may read, write or erase the files meanwhile, as on other systems.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

[[noreturn]] void ReportSystemError(DWORD error, std::source_location where) {
  RunTimeErrorReport(ErrorNumberOfSystemError(static_cast<int>(error)), where);
}

HANDLE HandleOf(int descriptor) { return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)); }

void CloseQuietly(int& descriptor) {
  if (descriptor >= 0) _close(descriptor);
  descriptor = -1;
}

// The names are the program's own, in ASCII; UTF-8 keeps any other name whole.
std::wstring WideName(const std::string& name) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, nullptr, 0);
  std::wstring wide(length > 0 ? static_cast<std::size_t>(length) : 1, L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, wide.data(), length);
  return wide;
}

// The program's own file: a file on disk with no other name.  A reparse point (a
// symbolic link or a junction, opened as itself), a folder, a device or a file with a
// second hard link is not.
bool OwnFile(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION about{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &about))
    return false;
  constexpr DWORD NotAFile = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
  return (about.dwFileAttributes & NotAFile) == 0 && about.nNumberOfLinks == 1;
}

HANDLE OpenName(const std::string& name, DWORD access, DWORD disposition) {
  return CreateFileW(WideName(name).c_str(), access, ShareAll, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// OPEN_ALWAYS: an existing name is opened as it is, to be emptied only once it is known
// to be the program's own file; a missing one is made exclusively (CREATE_NEW), so that
// nothing planted in the meantime is taken for it.
HANDLE OpenOrCreateName(const std::string& name, DWORD access, DWORD disposition) {
  if (disposition != OPEN_ALWAYS) return OpenName(name, access, disposition);
  for (int attempt = 0; attempt < 8; ++attempt) {
    HANDLE handle = OpenName(name, access, OPEN_EXISTING);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_NOT_FOUND) return handle;
    handle = OpenName(name, access, CREATE_NEW);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return handle;
  }
  SetLastError(ERROR_ACCESS_DENIED);
  return INVALID_HANDLE_VALUE;
}

// A descriptor for the program's own file of that name, or -1 with the system's error.
int OpenDescriptor(const std::string& name, DWORD access, DWORD disposition, DWORD& error) {
  const HANDLE handle = OpenOrCreateName(name, access, disposition);
  if (handle == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return -1;
  }
  if (!OwnFile(handle)) {
    CloseHandle(handle);
    error = ERROR_ACCESS_DENIED;
    return -1;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    error = ERROR_TOO_MANY_OPEN_FILES;
    return -1;
  }
  error = 0;
  return descriptor;
}

void EmptyFile(int descriptor, std::source_location where) {
  const HANDLE handle = HandleOf(descriptor);
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) || !SetEndOfFile(handle))
    ReportSystemError(GetLastError(), where);
}

void OpenRecordDescriptor(RecordFile& file, DWORD disposition, std::source_location where) {
  CloseQuietly(file.Descriptor);
  DWORD error;
  file.Descriptor = OpenDescriptor(file.Name, GENERIC_READ | GENERIC_WRITE, disposition, error);
  if (file.Descriptor < 0) ReportSystemError(error, where);
  if (disposition == OPEN_ALWAYS) EmptyFile(file.Descriptor, where);
  file.Position = 0;
  ForgetReadAhead(file);
}

OVERLAPPED At(std::int64_t position) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(position);
  at.OffsetHigh = static_cast<DWORD>(position >> 32);
  return at;
}

void OpenTextDescriptor(TextFile& file, DWORD access, DWORD disposition,
                        std::source_location where) {
  if (file.Descriptor >= 0) CloseTextFile(file, where);
  DWORD error;
  file.Descriptor = OpenDescriptor(file.Name, access, disposition, error);
  if (file.Descriptor < 0) ReportSystemError(error, where);
  if (disposition == OPEN_ALWAYS) EmptyFile(file.Descriptor, where);
  file.Pending.clear();
}

// The volume and file index that name the current folder, in a mutex's name.
DWORD NameOfFolderLock(wchar_t (&name)[64]) {
  const HANDLE folder = CreateFileW(L".", FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return GetLastError();
  BY_HANDLE_FILE_INFORMATION about{};
  const BOOL known = GetFileInformationByHandle(folder, &about);
  const DWORD error = known ? 0 : GetLastError();
  CloseHandle(folder);
  if (!known) return error;
  std::swprintf(name, 64, L"Global\\kombinace-%08lx-%08lx%08lx", about.dwVolumeSerialNumber,
                about.nFileIndexHigh, about.nFileIndexLow);
  return 0;
}

}  // namespace

void FillReadAhead(RecordFile& file, std::source_location where) {
  OVERLAPPED at = At(file.Position);
  DWORD got = 0;
  if (!ReadFile(HandleOf(file.Descriptor), file.ReadAhead, sizeof file.ReadAhead, &got, &at) &&
      GetLastError() != ERROR_HANDLE_EOF)
    RunTimeErrorReport(DiskReadError, where);
  file.ReadAheadStart = 0;
  file.ReadAheadEnd = static_cast<int>(got);
}

std::int64_t FileLength(RecordFile& file, std::source_location where) {
  RequireOpen(file.Descriptor, where);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(HandleOf(file.Descriptor), &size)) ReportSystemError(GetLastError(), where);
  return size.QuadPart;
}

void FlushText(TextFile& file, std::source_location where) {
  const char* data = file.Pending.data();
  std::size_t size = file.Pending.size();
  while (size > 0) {
    const DWORD piece = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(HandleOf(file.Descriptor), data, piece, &written, nullptr) || written == 0)
      RunTimeErrorReport(DiskWriteError, where);
    data += written;
    size -= written;
  }
  file.Pending.clear();
}

int ErrorNumberOfSystemError(int error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return PathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return TooManyOpenFiles;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return DiskWriteError;
    default:  // access denied, a sharing or lock violation, a write-protected disk, ...
      return AccessDenied;
  }
}

std::wstring WorkingDirectoryClaimName() {
  wchar_t name[64];
  return NameOfFolderLock(name) == 0 ? std::wstring(name) : std::wstring();
}

void SetUpFiles() {}

// The folder's mutex is taken at once; the file itself is not locked, so that the
// system's sharing rules for it stay as on other systems.
void ReserveForThisCopy(RecordFile& file, std::source_location where) {
  file.ReservedForThisCopy = true;
  // Held until the process ends, however it ends: the system closes the handle then.
  if (DirectoryClaim != nullptr) CloseHandle(DirectoryClaim);
  DirectoryClaim = nullptr;
  const std::wstring name = WorkingDirectoryClaimName();
  // A folder that cannot be opened cannot be claimed; the run goes on unguarded.
  if (name.empty()) return;
  DirectoryClaim = CreateMutexW(nullptr, FALSE, name.c_str());
  // No handle at all: the mutex is another user's, held by a copy of theirs.
  if (DirectoryClaim == nullptr || GetLastError() == ERROR_ALREADY_EXISTS)
    RunTimeErrorReport(AccessDenied, where);
}

int TryOpenRecordFile(RecordFile& file, std::source_location) {
  CloseQuietly(file.Descriptor);
  DWORD error;
  file.Descriptor = OpenDescriptor(file.Name, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, error);
  file.Position = 0;
  ForgetReadAhead(file);
  return file.Descriptor < 0 ? ErrorNumberOfSystemError(static_cast<int>(error)) : 0;
}

int TryOpenTextFileForReading(TextFile& file) {
  CloseQuietly(file.Descriptor);
  DWORD error;
  file.Descriptor = OpenDescriptor(file.Name, GENERIC_READ, OPEN_EXISTING, error);
  file.Pending.clear();
  return file.Descriptor < 0 ? ErrorNumberOfSystemError(static_cast<int>(error)) : 0;
}

void OpenRecordFile(RecordFile& file, std::source_location where) {
  OpenRecordDescriptor(file, OPEN_EXISTING, where);
}

void CreateRecordFile(RecordFile& file, std::source_location where) {
  OpenRecordDescriptor(file, OPEN_ALWAYS, where);
}

void WriteRecords(RecordFile& file, const unsigned char* records, int count,
                  std::source_location where) {
  RequireOpen(file.Descriptor, where);
  ForgetReadAhead(file);
  // Straight through to the file, so that a full disk is found at the record that did
  // not fit; a short write goes on with the rest, which then meets the full disk.
  DWORD left = static_cast<DWORD>(count) * static_cast<DWORD>(file.RecordSize);
  while (left > 0) {
    OVERLAPPED at = At(file.Position);
    DWORD written = 0;
    if (!WriteFile(HandleOf(file.Descriptor), records, left, &written, &at) || written == 0)
      RunTimeErrorReport(DiskWriteError, where);
    records += written;
    left -= written;
    file.Position += written;
  }
}

void CloseRecordFile(RecordFile& file, std::source_location where) {
  RequireOpen(file.Descriptor, where);
  const int result = _close(file.Descriptor);
  file.Descriptor = -1;
  ForgetReadAhead(file);
  if (result != 0) RunTimeErrorReport(AccessDenied, where);
}

void EraseFile(RecordFile& file, std::source_location where) {
  if (file.Descriptor >= 0) RunTimeErrorReport(AccessDenied, where);
  if (!DeleteFileW(WideName(file.Name).c_str())) ReportSystemError(GetLastError(), where);
}

void CreateTextFile(TextFile& file, std::source_location where) {
  OpenTextDescriptor(file, GENERIC_WRITE, OPEN_ALWAYS, where);
}

void AppendToTextFile(TextFile& file, std::source_location where) {
  // With append access only, every write goes to the end of the file.
  OpenTextDescriptor(file, FILE_APPEND_DATA, OPEN_EXISTING, where);
}

void CloseTextFile(TextFile& file, std::source_location where) {
  RequireOpen(file.Descriptor, where);
  FlushText(file, where);
  const int result = _close(file.Descriptor);
  file.Descriptor = -1;
  if (result != 0) RunTimeErrorReport(AccessDenied, where);
}
