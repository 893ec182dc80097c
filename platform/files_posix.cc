// The working files on Unix (files.h), on the POSIX calls; errno gives the error
// numbers.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "numbers/run_time_error.h"
#include "platform/file_system.h"
#include "platform/files.h"

namespace {

// The claim on the working directory (ClaimWorkingDirectory), held until the program
// ends; the system lets it go however the program ends.
int DirectoryClaim = -1;

[[noreturn]] void ReportSystemError(int error, std::source_location where) {
  RunTimeErrorReport(ErrorNumberOfSystemError(error), where);
}

void CloseQuietly(int& descriptor) {
  if (descriptor >= 0) close(descriptor);
  descriptor = -1;
}

// What may stand under a working file's name once it is open.  A directory, a FIFO, a
// socket or a block device cannot hold the file; a character device (/dev/null,
// /dev/full) takes what a creation writes, so only a tentative opening, which looks
// for a file left by an earlier run, insists on a regular file.
bool Usable(const struct stat& status, bool regularOnly) {
  if (S_ISREG(status.st_mode)) return true;
  return !regularOnly && S_ISCHR(status.st_mode);
}

bool MadeBlocking(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  return flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// The open never waits: a FIFO would block it until a writer or reader came, a device
// until its line was ready.  Once the name is known to be usable the descriptor is made
// blocking again.  Anything unusable counts as access denied.
int OpenDescriptor(const std::string& name, int flags, bool regularOnly, int& error) {
  int descriptor;
  do {
    descriptor = open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  } while (descriptor < 0 && errno == EINTR);
  error = descriptor < 0 ? errno : 0;
  if (descriptor < 0) return -1;
  struct stat status;
  if (fstat(descriptor, &status) != 0 || !Usable(status, regularOnly) ||
      !MadeBlocking(descriptor)) {
    close(descriptor);
    error = EACCES;
    return -1;
  }
  return descriptor;
}

void OpenRecordDescriptor(RecordFile& file, int flags, std::source_location where) {
  CloseQuietly(file.Descriptor);
  int error;
  file.Descriptor = OpenDescriptor(file.Name, flags, false, error);
  if (file.Descriptor < 0) ReportSystemError(error, where);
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
  file.Descriptor = OpenDescriptor(file.Name, flags, false, error);
  if (file.Descriptor < 0) ReportSystemError(error, where);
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

int TryOpenRecordFile(RecordFile& file) {
  CloseQuietly(file.Descriptor);
  int error;
  file.Descriptor = OpenDescriptor(file.Name, O_RDWR, true, error);
  file.Position = 0;
  ForgetReadAhead(file);
  return file.Descriptor < 0 ? ErrorNumberOfSystemError(error) : 0;
}

int TryOpenTextFileForReading(TextFile& file) {
  CloseQuietly(file.Descriptor);
  int error;
  file.Descriptor = OpenDescriptor(file.Name, O_RDONLY, true, error);
  file.Pending.clear();
  return file.Descriptor < 0 ? ErrorNumberOfSystemError(error) : 0;
}

void OpenRecordFile(RecordFile& file, std::source_location where) {
  OpenRecordDescriptor(file, O_RDWR, where);
}

void CreateRecordFile(RecordFile& file, std::source_location where) {
  OpenRecordDescriptor(file, O_RDWR | O_CREAT | O_TRUNC, where);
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
  OpenTextDescriptor(file, O_WRONLY | O_CREAT | O_TRUNC, where);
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

void ClaimWorkingDirectory(std::source_location where) {
  if (DirectoryClaim >= 0) close(DirectoryClaim);
  DirectoryClaim = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened cannot be claimed; the run goes on unguarded.
  if (DirectoryClaim < 0) return;
  if (flock(DirectoryClaim, LOCK_EX | LOCK_NB) == 0) return;
  if (errno == EWOULDBLOCK) RunTimeErrorReport(AccessDenied, where);
  close(DirectoryClaim);
  DirectoryClaim = -1;
}
