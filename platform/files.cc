// The working files as every system keeps them: the bindings, the records read ahead
// and written at the file's position, the text gathered into pieces.  What the system
// itself does (opening, reading, writing, closing, erasing, the claim on the folder)
// is in files_posix.cc or files_windows.cc, through file_system.h.
#include "platform/files.h"

#include "numbers/run_time_error.h"
#include "platform/file_system.h"

RecordFile ScratchFile;
TextFile ReportFile;

namespace {

// Text reaches the disk in pieces of this size, and whole when the file is closed.
constexpr std::size_t TextFlushSize = 16 * 1024;

}  // namespace

void RequireOpen(int descriptor, std::source_location where) {
  if (descriptor < 0) RunTimeErrorReport(FileNotOpen, where);
}

void ForgetReadAhead(RecordFile& file) {
  file.ReadAheadStart = 0;
  file.ReadAheadEnd = 0;
}

void BindRecordFile(RecordFile& file, std::string_view name, int recordSize) {
  file.Name = name;
  file.RecordSize = recordSize;
  file.ReservedForThisCopy = false;
}

void BindTextFile(TextFile& file, std::string_view name) { file.Name = name; }

void ReadRecord(RecordFile& file, unsigned char* record, std::source_location where) {
  RequireOpen(file.Descriptor, where);
  if (file.ReadAheadEnd - file.ReadAheadStart < file.RecordSize) {
    FillReadAhead(file, where);
    if (file.ReadAheadEnd < file.RecordSize) RunTimeErrorReport(DiskReadError, where);
  }
  for (int i = 0; i < file.RecordSize; ++i) record[i] = file.ReadAhead[file.ReadAheadStart + i];
  file.ReadAheadStart += file.RecordSize;
  file.Position += file.RecordSize;
}

void WriteRecord(RecordFile& file, const unsigned char* record, std::source_location where) {
  WriteRecords(file, record, 1, where);
}

std::int32_t RecordCount(RecordFile& file, std::source_location where) {
  return static_cast<std::int32_t>(FileLength(file, where) / file.RecordSize);
}

bool AtEndOfFile(RecordFile& file, std::source_location where) {
  RequireOpen(file.Descriptor, where);
  // Records still read ahead lie before the end.
  if (file.ReadAheadEnd - file.ReadAheadStart > 0) return false;
  return file.Position >= FileLength(file, where);
}

void SeekRecord(RecordFile& file, std::int32_t record, std::source_location where) {
  RequireOpen(file.Descriptor, where);
  if (record < 0) RunTimeErrorReport(DiskReadError, where);
  file.Position = static_cast<std::int64_t>(record) * file.RecordSize;
  ForgetReadAhead(file);
}

void WriteFileText(TextFile& file, std::string_view text, std::source_location where) {
  RequireOpen(file.Descriptor, where);
  file.Pending.append(text);
  if (file.Pending.size() >= TextFlushSize) FlushText(file, where);
}

void WriteFileLineEnd(TextFile& file, std::source_location where) {
  WriteFileText(file, "\r\n", where);
}
