// For tests only: moving a record file's position to any record.  The program reads
// its files from the start to the end and never needs it; the rereading form of the
// duplicate test and the files test do.  Header-only.
#pragma once

#include <cstdint>

#include "platform/files.h"

// Moves the position to the start of record number record (from 0), dropping what was
// read ahead, as the next read then starts there.
inline void SeekRecord(RecordFile& file, std::int32_t record) {
  file.Position = static_cast<std::int64_t>(record) * file.RecordSize;
  file.ReadAheadStart = 0;
  file.ReadAheadEnd = 0;
}
