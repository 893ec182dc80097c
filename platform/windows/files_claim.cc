// The claim of ReserveSystemFile on Windows (windows/files.h): an exclusive lock of one
// byte of the scratch file, held on a handle of its own for the whole run.
#include "platform/windows/files_claim.h"

#include <windows.h>

#include "numbers/run_time_error.h"
#include "platform/files.h"
#include "platform/machine_files.h"
#include "platform/windows/files.h"

namespace {

// The claim of this copy (ReserveSystemFile): a duplicate of a handle of the scratch
// file, whose file object holds the lock until the program ends, however it ends; the
// system lets it go then.  The file's id tells whether a newly opened handle is of the
// same file, its final path whether a name is the file's.
struct Reservation {
  HANDLE Handle = nullptr;
  FileId Id;
  std::wstring Path;
};
Reservation Held;

bool LockClaimedByte(HANDLE file, DWORD flags) {
  OVERLAPPED at = At(ClaimedByte);
  return LockFileEx(file, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
}

}  // namespace

// A file that another program erases while this copy holds its claim stays until the
// claim's handle is closed too (under wine, and on Windows without immediate erasing):
// the name can be neither opened nor made anew meanwhile.  Letting the claim go makes
// the file gone, as it is on other systems; true when the claim was the name's.
bool LetGoOfTheClaimOn(const std::string& name) {
  if (Held.Handle == nullptr || !SamePath(Held.Path, PathInFolder(name))) return false;
  ReleaseSystemReservation();
  return true;
}

bool HeldAlready(const FileId& id) { return Held.Handle != nullptr && Held.Id == id; }

// Wine lets other handles read and write a locked range, where Windows refuses them:
// whatever the system, no record may reach the byte, however many there are (counted
// in 32 bits) and however long.
static_assert(ClaimedByte > (std::int64_t{1} << 31) * (std::int64_t{1} << 16));

// The lock belongs to the handle's file object, so the duplicate keeps it when the
// stage closes its handle, and it follows a file that a creation made anew.
int ReserveSystemFile(int handle) {
  if (handle < 0) return 0;
  const HANDLE file = HandleOf(handle);
  BY_HANDLE_FILE_INFORMATION about{};
  if (!GetFileInformationByHandle(file, &about)) return ErrorOf(GetLastError());
  const FileId id = IdOf(about);
  if (HeldAlready(id)) return 0;
  // Anyone who may read the file may lock the byte, and a reader's lock cannot be told
  // from another copy's: whoever holds it keeps this copy out, so that two copies never
  // run side by side.  A file system without locks leaves the run unguarded.
  if (!LockClaimedByte(file, LOCKFILE_EXCLUSIVE_LOCK))
    return GetLastError() == ERROR_LOCK_VIOLATION ? AccessDenied : 0;
  const HANDLE process = GetCurrentProcess();
  HANDLE kept = nullptr;
  if (!DuplicateHandle(process, file, process, &kept, 0, FALSE, DUPLICATE_SAME_ACCESS))
    return ErrorOf(GetLastError());
  ReleaseSystemReservation();
  Held = {kept, id, FinalPathOf(file)};
  return 0;
}

void ReleaseSystemReservation() {
  if (Held.Handle != nullptr) CloseHandle(Held.Handle);
  Held = Reservation{};
}

void SetUpSystemFiles() {}
