// The claim of ReserveSystemFile on Unix, a write lock on the scratch file itself, and
// the set-up of the files: a file grown past the size limit is a failed write, not the
// signal that would end the program (machine_files.h).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "numbers/run_time_error.h"
#include "platform/files.h"
#include "platform/machine_files.h"

namespace {

// The lock that keeps the scratch file for this copy (ReserveSystemFile): a duplicate
// of a descriptor of the file, whose open file description holds the write lock until
// the program ends, however it ends; the system lets it go then.
struct Reservation {
  int Descriptor = -1;
  dev_t Device = 0;
  ino_t Inode = 0;
};
Reservation Held;

// Any lock held on the file refuses the claim.  A write lock is another copy's; a read
// lock is a reader's, and were it let pass, a reader who held one would keep every copy
// from the write lock and so let them all run at once.  So a reader keeps the program
// from starting (5), never two copies apart; and no one but its user can read, or lock,
// a scratch file the program made, which it makes for him alone (posix/files.cc).
bool HeldByAnother(int error) { return error == EAGAIN || error == EACCES; }

}  // namespace

// The lock belongs to the open file description, so the duplicate keeps it when the
// stage closes its descriptor, and it follows a file that a creation made anew.
int ReserveSystemFile(int handle) {
  if (handle < 0) return 0;
  struct stat status;
  if (fstat(handle, &status) != 0) return ErrorNumberOfSystemError(errno);
  if (Held.Descriptor >= 0 && Held.Device == status.st_dev && Held.Inode == status.st_ino) return 0;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(handle, F_OFD_SETLK, &lock) != 0) {
    // A file system without locks: the run goes on unguarded.
    return HeldByAnother(errno) ? AccessDenied : 0;
  }
  const int kept = fcntl(handle, F_DUPFD_CLOEXEC, 0);
  if (kept < 0) return ErrorNumberOfSystemError(errno);
  ReleaseSystemReservation();
  Held = {kept, status.st_dev, status.st_ino};
  return 0;
}

void ReleaseSystemReservation() {
  if (Held.Descriptor >= 0) close(Held.Descriptor);
  Held = Reservation{};
}

void SetUpSystemFiles() { signal(SIGXFSZ, SIG_IGN); }
