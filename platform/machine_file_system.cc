/*
 * Binds the machine's own file calls to the entries of one constant table, which every caller
 * shares by reference.
 */
#include "platform/file_system.h"
#include "platform/machine_files.h"

const FileSystem& MachineFileSystem() {
  // Static, so the reference returned stays valid after the call.
  static const FileSystem machine{
      .Open = OpenSystemFile,
      .Empty = EmptySystemFile,
      .Read = ReadSystemFile,
      .Write = WriteSystemFile,
      .Length = SystemFileLength,
      .Close = CloseSystemFile,
      .Erase = EraseSystemFile,
      .Reserve = ReserveSystemFile,
      .Release = ReleaseSystemReservation,
      .SetUp = SetUpSystemFiles,
  };
  return machine;
}
