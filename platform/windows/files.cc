// The system's part of the working files on Windows (machine_files.h), on the system's
// own calls, so that a failure gives the system's own error number.  A handle here is a
// C library descriptor made from the system's handle, which keeps files.h the same on
// every system; the reads and writes go to the system's handle at the given position.
// The claim of the scratch file is files_claim.cc.
#include "platform/windows/files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <map>

#include "numbers/run_time_error.h"
#include "platform/files.h"
#include "platform/machine_files.h"
#include "platform/windows/files_claim.h"

namespace {

// The file that each name led to when OpenSystemFile last opened it: the only file
// EraseSystemFile erases under that name.
std::map<std::string, FileId> LastOpened;

// Other programs may read, write or erase the files meanwhile, as on other systems.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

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
bool OwnFile(HANDLE handle, BY_HANDLE_FILE_INFORMATION& about) {
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &about))
    return false;
  constexpr DWORD NotAFile = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
  return (about.dwFileAttributes & NotAFile) == 0 && about.nNumberOfLinks == 1;
}

// The name as it stands now, opened only to be looked at: a reparse point as itself, a
// folder as a folder, never in the way of anyone else's handle.
HANDLE OpenNameToLook(const std::string& name, DWORD access) {
  return CreateFileW(WideName(name).c_str(), access, ShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The opened file is the program's own, and the name still leads to it alone.  A
// neighbour who may write the folder could have put a hard link to a file elsewhere
// under the name and, once it was opened, renamed a file of his own over the name, so
// that the file elsewhere is back to one name when the handle is looked at.  The name
// opened again afterwards then leads to another file, or the file has a second name.
bool OwnFileUnderName(HANDLE handle, const std::string& name, BY_HANDLE_FILE_INFORMATION& opened) {
  if (!OwnFile(handle, opened)) return false;
  const HANDLE named = OpenNameToLook(name, FILE_READ_ATTRIBUTES);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION about{};
  const bool same = OwnFile(named, about) && IdOf(about) == IdOf(opened);
  CloseHandle(named);
  return same;
}

HANDLE OpenName(const std::string& name, DWORD access, DWORD disposition) {
  return CreateFileW(WideName(name).c_str(), access, ShareAll, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// An existing name is opened as it is, to be emptied only once it is known to be the
// program's own file; a missing one is made exclusively (CREATE_NEW), so that nothing
// planted in the meantime is taken for it.
HANDLE OpenOrMakeName(const std::string& name, DWORD access) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    HANDLE handle = OpenName(name, access, OPEN_EXISTING);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_NOT_FOUND) return handle;
    handle = OpenName(name, access, CREATE_NEW);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return handle;
  }
  SetLastError(ERROR_ACCESS_DENIED);
  return INVALID_HANDLE_VALUE;
}

DWORD AccessOf(FileAccess access) {
  switch (access) {
    case FileAccess::Read:
      return GENERIC_READ;
    case FileAccess::Write:
      return GENERIC_WRITE;
    case FileAccess::ReadWrite:
      break;
  }
  return GENERIC_READ | GENERIC_WRITE;
}

std::wstring FinalPathOfFolder() {
  const HANDLE folder = CreateFileW(L".", FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return {};
  std::wstring path = FinalPathOf(folder);
  CloseHandle(folder);
  return path;
}

// The handle is of the file of that name in the current folder itself, not of one that
// a link of that name leads to: a system may open a link as the file it leads to and
// not report it as a reparse point (wine does so with a Unix symbolic link).
bool ReachedByItsOwnName(HANDLE handle, const std::string& name) {
  return SamePath(PathInFolder(name), FinalPathOf(handle));
}

HANDLE OpenSystemName(const std::string& name, FileAccess access, bool makeIfMissing) {
  return makeIfMissing ? OpenOrMakeName(name, AccessOf(access))
                       : OpenName(name, AccessOf(access), OPEN_EXISTING);
}

}  // namespace

// What the claim (files_claim.cc) shares, as files_claim.h declares it.

FileId IdOf(const BY_HANDLE_FILE_INFORMATION& about) {
  return {about.dwVolumeSerialNumber, about.nFileIndexHigh, about.nFileIndexLow};
}

int ErrorOf(DWORD error) { return ErrorNumberOfSystemError(static_cast<int>(error)); }

HANDLE HandleOf(int descriptor) { return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)); }

OVERLAPPED At(std::int64_t position) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(position);
  at.OffsetHigh = static_cast<DWORD>(position >> 32);
  return at;
}

std::wstring FinalPathOf(HANDLE handle) {
  constexpr DWORD Form = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  const DWORD length = GetFinalPathNameByHandleW(handle, nullptr, 0, Form);
  if (length == 0) return {};
  std::wstring path(length, L'\0');
  const DWORD got = GetFinalPathNameByHandleW(handle, path.data(), length, Form);
  if (got == 0 || got >= length) return {};
  path.resize(got);
  return path;
}

bool SamePath(const std::wstring& one, const std::wstring& other) {
  return !one.empty() &&
         CompareStringOrdinal(one.c_str(), -1, other.c_str(), -1, TRUE) == CSTR_EQUAL;
}

std::wstring PathInFolder(const std::string& name) {
  std::wstring path = FinalPathOfFolder();
  if (path.empty()) return path;
  if (path.back() != L'\\') path += L'\\';
  path += WideName(name).c_str();
  return path;
}

SystemFileOpening OpenSystemFile(const std::string& name, FileAccess access, bool makeIfMissing) {
  HANDLE handle = OpenSystemName(name, access, makeIfMissing);
  DWORD error = GetLastError();
  if (handle == INVALID_HANDLE_VALUE && error == ERROR_ACCESS_DENIED && LetGoOfTheClaimOn(name)) {
    handle = OpenSystemName(name, access, makeIfMissing);
    error = GetLastError();
  }
  if (handle == INVALID_HANDLE_VALUE) return {-1, ErrorOf(error)};
  BY_HANDLE_FILE_INFORMATION opened{};
  if (!OwnFileUnderName(handle, name, opened) || !ReachedByItsOwnName(handle, name)) {
    CloseHandle(handle);
    return {-1, AccessDenied};
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    return {-1, TooManyOpenFiles};
  }
  LastOpened[name] = IdOf(opened);
  return {descriptor, 0};
}

int EmptySystemFile(int handle) {
  const HANDLE file = HandleOf(handle);
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !SetEndOfFile(file))
    return ErrorOf(GetLastError());
  return 0;
}

std::int64_t ReadSystemFile(int handle, std::int64_t position, void* bytes, std::size_t size) {
  OVERLAPPED at = At(position);
  DWORD got = 0;
  if (!ReadFile(HandleOf(handle), bytes, static_cast<DWORD>(size), &got, &at) &&
      GetLastError() != ERROR_HANDLE_EOF)
    return -1;
  return got;
}

std::size_t WriteSystemFile(int handle, std::int64_t position, const void* bytes,
                            std::size_t size) {
  const char* data = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < size) {
    const std::size_t left = size - done;
    const DWORD piece = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
    OVERLAPPED at = At(position + static_cast<std::int64_t>(done));
    DWORD written = 0;
    if (!WriteFile(HandleOf(handle), data + done, piece, &written, &at) || written == 0) break;
    done += written;
  }
  return done;
}

std::int64_t SystemFileLength(int handle, int& error) {
  LARGE_INTEGER size{};
  if (GetFileSizeEx(HandleOf(handle), &size)) return size.QuadPart;
  error = ErrorOf(GetLastError());
  return -1;
}

int CloseSystemFile(int handle) { return _close(handle) == 0 ? 0 : AccessDenied; }

namespace {

// Marks the file of the handle to be erased once its last handle is closed, if it is
// the file that the name led to when it was last opened; 5 for any other.
int EraseIfLastOpened(HANDLE file, const std::string& name, FileId& id) {
  BY_HANDLE_FILE_INFORMATION about{};
  if (!GetFileInformationByHandle(file, &about)) return ErrorOf(GetLastError());
  id = IdOf(about);
  const auto last = LastOpened.find(name);
  if (last == LastOpened.end() || last->second != id) return AccessDenied;
  FILE_DISPOSITION_INFO erase{TRUE};
  if (!SetFileInformationByHandle(file, FileDispositionInfo, &erase, sizeof erase))
    return ErrorOf(GetLastError());
  return 0;
}

}  // namespace

// The file is erased through a handle of its own, so that the file looked at is the
// one erased: a file that a neighbour has renamed over the name meanwhile is not.  The
// claim's handle keeps an erased file until it is closed too: the claim goes once the
// file is erased, so that it is gone, and before a second try when the name cannot be
// opened, as when another program has erased the file already.
int EraseSystemFile(const std::string& name) {
  constexpr DWORD Access = DELETE | FILE_READ_ATTRIBUTES;
  HANDLE file = OpenNameToLook(name, Access);
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED &&
      LetGoOfTheClaimOn(name))
    file = OpenNameToLook(name, Access);
  if (file == INVALID_HANDLE_VALUE) return ErrorOf(GetLastError());
  FileId erased;
  const int error = EraseIfLastOpened(file, name, erased);
  CloseHandle(file);
  if (error == 0 && HeldAlready(erased)) ReleaseSystemReservation();
  return error;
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
