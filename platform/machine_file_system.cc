/*
 * Hands out one shared table of the machine's file calls, built on the first request.
 */
#include "platform/file_system.h"
#include "platform/machine_files.h"

const FileSystem& MachineFileSystem() {
  // Entries are matched by position, so their order must follow FileSystem's.
  static const FileSystem machine{OpenSystemFile,  EmptySystemFile,   ReadSystemFile,
                                  WriteSystemFile, SystemFileLength,  CloseSystemFile,
                                  EraseSystemFile, ReserveSystemFile, ReleaseSystemReservation,
                                  SetUpSystemFiles};
  return machine;
}
