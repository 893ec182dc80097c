// The working files on Unix (files.h), on the POSIX calls; errno gives the error
// numbers.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "numbers/run_time_error.h"
#include "platform/file_system.h"
#include "platform/files.h"

namespace {

// The lock that keeps the scratch file for this copy (ReserveForThisCopy): a duplicate
// of a descriptor of the file, whose open file description holds the write lock until
// the program ends, however it ends; the system lets it go then.
struct Reservation {
  int Descriptor = -1;
  dev_t Device = 0;
  ino_t Inode = 0;
};
Reservation Held;

[[noreturn]] void ReportSystemError(int error, std::source_location where) {
  RunTimeErrorReport(ErrorNumberOfSystemError(error), where);
}

void CloseQuietly(int& descriptor) {
  if (descriptor >= 0) close(descriptor);
  descriptor = -1;
}

// The program's own file: a regular file with no other name.  A directory, FIFO,
// socket or device cannot hold the file, and a second hard link may be a neighbour's
// way to another user's file.
bool OwnFile(const struct stat& status) { return S_ISREG(status.st_mode) && status.st_nlink == 1; }

bool MadeBlocking(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  return flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Never follows a symbolic link in place of the file, and never waits: a FIFO would
// block the open until a writer or reader came, a device until its line was ready.
int OpenName(const std::string& name, int flags) {
  int descriptor;
  do {
    descriptor = open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW, 0666);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// With O_CREAT: an existing name is opened as it is, to be emptied only once it is
// known to be the program's own file; a missing one is made exclusively, so that
// nothing planted in the meantime is taken for it.  A name that keeps appearing and
// going is given up as access denied.
int OpenOrCreateName(const std::string& name, int flags) {
  if ((flags & O_CREAT) == 0) return OpenName(name, flags);
  for (int attempt = 0; attempt < 8; ++attempt) {
    int descriptor = OpenName(name, flags & ~O_CREAT);
    if (descriptor >= 0 || errno != ENOENT) return descriptor;
    descriptor = OpenName(name, flags | O_EXCL);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  errno = EACCES;
  return -1;
}

// A descriptor of the program's own file of that name, made blocking again, or -1 with
// the error.  A symbolic link (ELOOP under O_NOFOLLOW) or anything else that is not
// the program's own file counts as access denied.
int OpenDescriptor(const std::string& name, int flags, int& error) {
  const int descriptor = OpenOrCreateName(name, flags);
  if (descriptor < 0) {
    error = errno == ELOOP ? EACCES : errno;
    return -1;
  }
  struct stat status;
  if (fstat(descriptor, &status) != 0 || !OwnFile(status) || !MadeBlocking(descriptor)) {
    close(descriptor);
    error = EACCES;
    return -1;
  }
  error = 0;
  return descriptor;
}

// Only a process that may write the file can hold a write lock on it, and every copy
// holds one, so a conflicting write lock is another copy's.  A reader's read lock also
// refuses the write lock; it says nothing of other copies, and keeps no copy out.
bool HeldByAnotherCopy(int descriptor) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  return fcntl(descriptor, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_WRLCK;
}

void DropReservation() {
  CloseQuietly(Held.Descriptor);
  Held = Reservation{};
}

// Takes the write lock on the open file, unless this copy holds it already.  The lock
// belongs to the open file description, so a duplicate keeps it when the stage closes
// its descriptor.
void TakeReservation(int descriptor, std::source_location where) {
  struct stat status;
  if (fstat(descriptor, &status) != 0) ReportSystemError(errno, where);
  if (Held.Descriptor >= 0 && Held.Device == status.st_dev && Held.Inode == status.st_ino) return;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(descriptor, F_OFD_SETLK, &lock) != 0) {
    if ((errno == EAGAIN || errno == EACCES) && HeldByAnotherCopy(descriptor))
      RunTimeErrorReport(AccessDenied, where);
    return;
  }
  const int kept = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (kept < 0) ReportSystemError(errno, where);
  DropReservation();
  Held = {kept, status.st_dev, status.st_ino};
}

void EmptyFile(int descriptor, std::source_location where) {
  if (ftruncate(descriptor, 0) != 0) ReportSystemError(errno, where);
}

// Opening or creating (O_CREAT: emptied) the record file; a file reserved for this
// copy is locked before anything in it changes.
void OpenRecordDescriptor(RecordFile& file, int flags, std::source_location where) {
  CloseQuietly(file.Descriptor);
  int error;
  file.Descriptor = OpenDescriptor(file.Name, flags, error);
  if (file.Descriptor < 0) ReportSystemError(error, where);
  if (file.ReservedForThisCopy) TakeReservation(file.Descriptor, where);
  if ((flags & O_CREAT) != 0) EmptyFile(file.Descriptor, where);
  file.Position = 0;
  ForgetReadAhead(file);
}

void WriteAll(int descriptor, const char* data, std::size_t size, std::source_location where) {
  while (size > 0) {
    const ssize_t written = write(descriptor, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) RunTimeErrorReport(DiskWriteError, where);
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void OpenTextDescriptor(TextFile& file, int flags, std::source_location where) {
  if (file.Descriptor >= 0) CloseTextFile(file, where);
  int error;
  file.Descriptor = OpenDescriptor(file.Name, flags, error);
  if (file.Descriptor < 0) ReportSystemError(error, where);
  if ((flags & O_CREAT) != 0) EmptyFile(file.Descriptor, where);
  file.Pending.clear();
}

}  // namespace

void FillReadAhead(RecordFile& file, std::source_location where) {
  ssize_t got;
  do {
    got = pread(file.Descriptor, file.ReadAhead, sizeof file.ReadAhead, file.Position);
  } while (got < 0 && errno == EINTR);
  if (got < 0) RunTimeErrorReport(DiskReadError, where);
  file.ReadAheadStart = 0;
  file.ReadAheadEnd = static_cast<int>(got);
}

std::int64_t FileLength(RecordFile& file, std::source_location where) {
  RequireOpen(file.Descriptor, where);
  struct stat status;
  if (fstat(file.Descriptor, &status) != 0) ReportSystemError(errno, where);
  return status.st_size;
}

void FlushText(TextFile& file, std::source_location where) {
  WriteAll(file.Descriptor, file.Pending.data(), file.Pending.size(), where);
  file.Pending.clear();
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

int TryOpenRecordFile(RecordFile& file, std::source_location where) {
  CloseQuietly(file.Descriptor);
  int error;
  file.Descriptor = OpenDescriptor(file.Name, O_RDWR, error);
  file.Position = 0;
  ForgetReadAhead(file);
  if (file.Descriptor < 0) return ErrorNumberOfSystemError(error);
  if (file.ReservedForThisCopy) TakeReservation(file.Descriptor, where);
  return 0;
}

int TryOpenTextFileForReading(TextFile& file) {
  CloseQuietly(file.Descriptor);
  int error;
  file.Descriptor = OpenDescriptor(file.Name, O_RDONLY, error);
  file.Pending.clear();
  return file.Descriptor < 0 ? ErrorNumberOfSystemError(error) : 0;
}

void OpenRecordFile(RecordFile& file, std::source_location where) {
  OpenRecordDescriptor(file, O_RDWR, where);
}

void CreateRecordFile(RecordFile& file, std::source_location where) {
  OpenRecordDescriptor(file, O_RDWR | O_CREAT, where);
}

void WriteRecords(RecordFile& file, const unsigned char* records, int count,
                  std::source_location where) {
  RequireOpen(file.Descriptor, where);
  ForgetReadAhead(file);
  // Straight through to the file, so that a full disk is found at the record that did
  // not fit; a short write goes on with the rest, which then meets the full disk.
  std::size_t left = static_cast<std::size_t>(count) * static_cast<std::size_t>(file.RecordSize);
  while (left > 0) {
    const ssize_t written = pwrite(file.Descriptor, records, left, file.Position);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) RunTimeErrorReport(DiskWriteError, where);
    records += written;
    left -= static_cast<std::size_t>(written);
    file.Position += written;
  }
}

void CloseRecordFile(RecordFile& file, std::source_location where) {
  RequireOpen(file.Descriptor, where);
  const int result = close(file.Descriptor);
  file.Descriptor = -1;
  ForgetReadAhead(file);
  if (result != 0 && errno != EINTR) ReportSystemError(errno, where);
}

void EraseFile(RecordFile& file, std::source_location where) {
  if (file.Descriptor >= 0) RunTimeErrorReport(AccessDenied, where);
  // Unix lets a read-only file be unlinked from a writable directory; a file the user
  // may not write counts as read-only here and is not erased.
  if (access(file.Name.c_str(), W_OK) != 0) ReportSystemError(errno, where);
  if (unlink(file.Name.c_str()) != 0) ReportSystemError(errno, where);
}

void CreateTextFile(TextFile& file, std::source_location where) {
  OpenTextDescriptor(file, O_WRONLY | O_CREAT, where);
}

void AppendToTextFile(TextFile& file, std::source_location where) {
  OpenTextDescriptor(file, O_WRONLY | O_APPEND, where);
}

void CloseTextFile(TextFile& file, std::source_location where) {
  RequireOpen(file.Descriptor, where);
  FlushText(file, where);
  const int result = close(file.Descriptor);
  file.Descriptor = -1;
  if (result != 0 && errno != EINTR) ReportSystemError(errno, where);
}

void SetUpFiles() { signal(SIGXFSZ, SIG_IGN); }

void ReserveForThisCopy(RecordFile& file, std::source_location where) {
  DropReservation();
  file.ReservedForThisCopy = true;
  if (file.Descriptor >= 0) TakeReservation(file.Descriptor, where);
}
