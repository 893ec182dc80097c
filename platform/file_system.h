// What files.cc, which keeps the working files alike on every system, needs of the
// system's own part (files_posix.cc or files_windows.cc), and what they share.  Used
// by those three files only.
#pragma once

#include <cstdint>
#include <source_location>

#include "platform/files.h"

// Run-time error 103 when the descriptor is not open.
void RequireOpen(int descriptor, std::source_location where);
// Empties the records read ahead; every operation but a sequential read does.
void ForgetReadAhead(RecordFile& file);

// Reads as much as the read-ahead holds from the file's position (fewer bytes at the
// end of the file, none past it); a failed read is 100.
void FillReadAhead(RecordFile& file, std::source_location where);
// The open file's length in bytes.
std::int64_t FileLength(RecordFile& file, std::source_location where);
// Writes out the pending text; a full disk is 101.
void FlushText(TextFile& file, std::source_location where);
