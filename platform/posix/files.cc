// The system's part of the working files on the POSIX calls (machine_files.h), on Unix and
// in the WebAssembly build; errno gives the error numbers.  The claim of
// ReserveSystemFile, and what the system needs set up, are each system's own:
// posix/files_claim.cc on Unix, browser/files_claim.cc in the browser build.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "numbers/run_time_error.h"
#include "platform/machine_files.h"

namespace {

int ErrorOf(int error) { return ErrorNumberOfSystemError(error); }

// The file a name led to when this copy last opened it, if that opening succeeded.  An
// erase takes away only that file: in a folder others may write, a neighbour may have
// renamed a file of his own over the name since.
struct FileIdentity {
  dev_t Device;
  ino_t Inode;
};
std::map<std::string, FileIdentity> LastOpened;

// A file made for reading and writing is the scratch file, which only the program
// reads back: no one but its user may open it, so no one else can lock it (the claim,
// files_claim.cc) or read it.  One made for writing only is the page, for the user to
// read in anything: it gets the mode of any new file.
constexpr mode_t PrivateFileMode = 0600;
constexpr mode_t SharedFileMode = 0666;

// The program's own file: a regular file with no other name.  A directory, FIFO,
// socket or device cannot hold the file, and a second hard link may be a neighbour's
// way to another user's file.
bool OwnFile(const struct stat& status) { return S_ISREG(status.st_mode) && status.st_nlink == 1; }

// The opened file is the program's own, and the name still leads to it alone.  A
// neighbour who may write the folder could have put a hard link to a file elsewhere
// under the name and, once it was opened, renamed a file of his own over the name, so
// that the file elsewhere is back to one name when the descriptor is looked at.  The
// name looked at afterwards then leads to another file, or the file has a second name.
bool OwnFileUnderName(int descriptor, const std::string& name, FileIdentity& identity) {
  struct stat opened;
  struct stat named;
  if (fstat(descriptor, &opened) != 0 || !OwnFile(opened) ||
      fstatat(AT_FDCWD, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !OwnFile(named))
    return false;
  identity = {opened.st_dev, opened.st_ino};
  return named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// The name leads to the very file this copy last opened under it, a regular file.
bool LeadsToFileOpened(const std::string& name, const struct stat& named) {
  const auto opened = LastOpened.find(name);
  return opened != LastOpened.end() && S_ISREG(named.st_mode) &&
         named.st_dev == opened->second.Device && named.st_ino == opened->second.Inode;
}

bool MadeBlocking(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  return flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Never follows a symbolic link in place of the file, and never waits: a FIFO would
// block the open until a writer or reader came, a device until its line was ready.
int OpenName(const std::string& name, int flags) {
  const mode_t mode = (flags & O_ACCMODE) == O_RDWR ? PrivateFileMode : SharedFileMode;
  int descriptor;
  do {
    descriptor = open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW, mode);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// An existing name is opened as it is, to be emptied only once it is known to be the
// program's own file; a missing one is made exclusively, so that nothing planted in
// the meantime is taken for it.  A name that keeps appearing and going is given up as
// access denied.
int OpenOrMakeName(const std::string& name, int flags) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    int descriptor = OpenName(name, flags);
    if (descriptor >= 0 || errno != ENOENT) return descriptor;
    descriptor = OpenName(name, flags | O_CREAT | O_EXCL);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  errno = EACCES;
  return -1;
}

int FlagsOf(FileAccess access) {
  switch (access) {
    case FileAccess::Read:
      return O_RDONLY;
    case FileAccess::Write:
      return O_WRONLY;
    case FileAccess::ReadWrite:
      break;
  }
  return O_RDWR;
}

}  // namespace

SystemFileOpening OpenSystemFile(const std::string& name, FileAccess access, bool makeIfMissing) {
  const int flags = FlagsOf(access);
  LastOpened.erase(name);
  const int descriptor = makeIfMissing ? OpenOrMakeName(name, flags) : OpenName(name, flags);
  // A symbolic link in place of the file fails with ELOOP under O_NOFOLLOW.
  if (descriptor < 0) return {-1, errno == ELOOP ? AccessDenied : ErrorOf(errno)};
  FileIdentity identity{};
  if (!OwnFileUnderName(descriptor, name, identity) || !MadeBlocking(descriptor)) {
    close(descriptor);
    return {-1, AccessDenied};
  }
  LastOpened.insert_or_assign(name, identity);
  return {descriptor, 0};
}

int EmptySystemFile(int handle) { return ftruncate(handle, 0) == 0 ? 0 : ErrorOf(errno); }

std::int64_t ReadSystemFile(int handle, std::int64_t position, void* bytes, std::size_t size) {
  ssize_t got;
  do {
    got = pread(handle, bytes, size, position);
  } while (got < 0 && errno == EINTR);
  return got;
}

std::size_t WriteSystemFile(int handle, std::int64_t position, const void* bytes,
                            std::size_t size) {
  const char* data = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = pwrite(handle, data + done, size - done, position + done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
  return done;
}

std::int64_t SystemFileLength(int handle, int& error) {
  struct stat status;
  if (fstat(handle, &status) == 0) return status.st_size;
  error = ErrorOf(errno);
  return -1;
}

int CloseSystemFile(int handle) {
  return close(handle) == 0 || errno == EINTR ? 0 : ErrorOf(errno);
}

// Unix has no erase of an open file, only of a name, so the name is looked at just
// before it goes: anything but the file opened under it is left, with 5.  Unix lets a
// read-only file be unlinked from a writable directory; a file the user may not write
// counts as read-only here and is not erased.
int EraseSystemFile(const std::string& name) {
  struct stat named;
  if (fstatat(AT_FDCWD, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return ErrorOf(errno);
  if (!LeadsToFileOpened(name, named)) return AccessDenied;
  if (access(name.c_str(), W_OK) != 0) return ErrorOf(errno);
  return unlink(name.c_str()) == 0 ? 0 : ErrorOf(errno);
}

int ErrorNumberOfSystemError(int error) {
  switch (error) {
    case ENOENT:
      return FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return PathNotFound;
    case EMFILE:
    case ENFILE:
      return TooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DiskWriteError;
    default:  // EACCES, EPERM, EISDIR, EROFS, ETXTBSY and the rest: access denied
      return AccessDenied;
  }
}
