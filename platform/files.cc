// The working files on every system: the bindings, the records read ahead and written
// at the file's position, the text gathered into pieces, the tests of every result.
// What the system itself does is behind file_system.h: the machine's files, or the
// tests' folder in memory.
#include "platform/files.h"

#include <cstring>

#include "numbers/run_time_error.h"
#include "platform/file_system.h"

namespace {

const FileSystem* CurrentFiles = nullptr;

const FileSystem& Files() { return CurrentFiles != nullptr ? *CurrentFiles : MachineFileSystem(); }

// Text reaches the disk in pieces of this size, and whole when the file is closed.
constexpr std::size_t TextFlushSize = 16 * 1024;

void Require(int error, SourcePlace where) {
  if (error != 0) RunTimeErrorReport(error, where);
}

void RequireOpen(int handle, SourcePlace where) {
  if (handle < 0) RunTimeErrorReport(FileNotOpen, where);
}

// Empties the records read ahead; every operation but a sequential read does.
void ForgetReadAhead(RecordFile& file) {
  file.ReadAheadStart = 0;
  file.ReadAheadEnd = 0;
}

void CloseQuietly(int& handle) {
  if (handle >= 0) Files().Close(handle);
  handle = -1;
}

// Reads as much as the read-ahead holds from the file's position (fewer bytes at the
// end of the file, none past it); a failed read is 100.
void FillReadAhead(RecordFile& file, SourcePlace where) {
  const std::int64_t got =
      Files().Read(file.Descriptor, file.Position, file.ReadAhead, sizeof file.ReadAhead);
  if (got < 0) RunTimeErrorReport(DiskReadError, where);
  file.ReadAheadStart = 0;
  file.ReadAheadEnd = static_cast<int>(got);
}

std::int64_t FileLength(int handle, SourcePlace where) {
  RequireOpen(handle, where);
  int error = 0;
  const std::int64_t length = Files().Length(handle, error);
  if (length < 0) RunTimeErrorReport(error, where);
  return length;
}

// Opens the record file as it is at record 0, made if missing with makeIfMissing,
// without claiming it; a failure is given back.
int OpenRecordUnclaimed(RecordFile& file, bool makeIfMissing) {
  CloseQuietly(file.Descriptor);
  ForgetReadAhead(file);
  file.Position = 0;
  const SystemFileOpening opened = Files().Open(file.Name, FileAccess::ReadWrite, makeIfMissing);
  if (opened.Handle < 0) return opened.Error;
  file.Descriptor = opened.Handle;
  return 0;
}

// Claims the open record file when it is reserved for this copy: 5 when another copy
// holds it, or the system's error when the claim cannot be made.
int ClaimRecord(const RecordFile& file) {
  return file.ReservedForThisCopy ? Files().Reserve(file.Descriptor) : 0;
}

// Opens the record file as OpenRecordUnclaimed does, and a file reserved for this copy
// is claimed at once.  Only a failed claim stops the program here; the other failures
// are given back.
int OpenRecordAsFound(RecordFile& file, bool makeIfMissing, SourcePlace where) {
  const int error = OpenRecordUnclaimed(file, makeIfMissing);
  if (error == 0) Require(ClaimRecord(file), where);
  return error;
}

// Opens the record file, or creates it (made if missing, emptied if not); a file
// reserved for this copy is claimed before anything in it changes.
void OpenRecord(RecordFile& file, bool create, SourcePlace where) {
  Require(OpenRecordAsFound(file, create, where), where);
  if (create) Require(Files().Empty(file.Descriptor), where);
}

// Opens the text file for writing as it is, made if missing with makeIfMissing; a
// failure is given back.
int OpenTextAsFound(TextFile& file, bool makeIfMissing, SourcePlace where) {
  if (file.Descriptor >= 0) CloseTextFile(file, where);
  file.Pending.clear();
  file.Position = 0;
  const SystemFileOpening opened = Files().Open(file.Name, FileAccess::Write, makeIfMissing);
  file.Descriptor = opened.Handle;
  return opened.Error;
}

// Opens the text file for writing: at its start, emptied (create), or at its end.
void OpenText(TextFile& file, bool create, SourcePlace where) {
  Require(OpenTextAsFound(file, create, where), where);
  if (create) Require(Files().Empty(file.Descriptor), where);
  file.Position = create ? 0 : FileLength(file.Descriptor, where);
}

void FlushText(TextFile& file, SourcePlace where) {
  const std::size_t written =
      Files().Write(file.Descriptor, file.Position, file.Pending.data(), file.Pending.size());
  file.Position += static_cast<std::int64_t>(written);
  const bool whole = written == file.Pending.size();
  file.Pending.clear();
  if (!whole) RunTimeErrorReport(DiskWriteError, where);
}

}  // namespace

void UseFileSystem(const FileSystem& files) { CurrentFiles = &files; }

void BindRecordFile(RecordFile& file, std::string_view name, int recordSize) {
  file.Name = name;
  file.RecordSize = recordSize;
  file.ReservedForThisCopy = false;
}

void BindTextFile(TextFile& file, std::string_view name) { file.Name = name; }

void SetUpFiles() { Files().SetUp(); }

void ReserveForThisCopy(RecordFile& file, SourcePlace where) {
  Files().Release();
  file.ReservedForThisCopy = true;
  Require(Files().Reserve(file.Descriptor), where);
}

int TryOpenRecordFile(RecordFile& file, SourcePlace where) {
  return OpenRecordAsFound(file, false, where);
}

int TryOpenTextFileForReading(TextFile& file) {
  CloseQuietly(file.Descriptor);
  file.Pending.clear();
  file.Position = 0;
  const SystemFileOpening opened = Files().Open(file.Name, FileAccess::Read, false);
  file.Descriptor = opened.Handle;
  return opened.Handle < 0 ? opened.Error : 0;
}

void OpenRecordFile(RecordFile& file, SourcePlace where) { OpenRecord(file, false, where); }

void CreateRecordFile(RecordFile& file, SourcePlace where) { OpenRecord(file, true, where); }

// A start that stops leaves the folder as it found it: a record file made here is
// erased again, whatever stopped it after it was made (its claim, the text file).
void CreateRecordAndTextFile(RecordFile& records, TextFile& text, SourcePlace where) {
  int error = OpenRecordAsFound(records, false, where);
  const bool madeNow = error == FileNotFound;
  if (madeNow) {
    error = OpenRecordUnclaimed(records, true);
    if (error == 0) error = ClaimRecord(records);
  }
  if (error == 0) error = OpenTextAsFound(text, true, where);
  if (error != 0) {
    if (madeNow && records.Descriptor >= 0) {
      CloseQuietly(records.Descriptor);
      Files().Erase(records.Name);
    }
    RunTimeErrorReport(error, where);
  }
  Require(Files().Empty(records.Descriptor), where);
  Require(Files().Empty(text.Descriptor), where);
}

void ReadRecord(RecordFile& file, unsigned char* record, SourcePlace where) {
  std::memcpy(record, ReadRecordInPlace(file, where), static_cast<std::size_t>(file.RecordSize));
}

const unsigned char* ReadRecordInPlace(RecordFile& file, SourcePlace where) {
  RequireOpen(file.Descriptor, where);
  if (file.ReadAheadEnd - file.ReadAheadStart < file.RecordSize) {
    FillReadAhead(file, where);
    if (file.ReadAheadEnd < file.RecordSize) RunTimeErrorReport(DiskReadError, where);
  }
  const unsigned char* record = file.ReadAhead + file.ReadAheadStart;
  file.ReadAheadStart += file.RecordSize;
  file.Position += file.RecordSize;
  return record;
}

void WriteRecord(RecordFile& file, const unsigned char* record, SourcePlace where) {
  WriteRecords(file, record, 1, where);
}

// Straight through to the file, so that a full disk is found at the record that did not
// fit, with every byte before it in the file.
void WriteRecords(RecordFile& file, const unsigned char* records, int count, SourcePlace where) {
  RequireOpen(file.Descriptor, where);
  ForgetReadAhead(file);
  const std::size_t size =
      static_cast<std::size_t>(count) * static_cast<std::size_t>(file.RecordSize);
  const std::size_t written = Files().Write(file.Descriptor, file.Position, records, size);
  file.Position += static_cast<std::int64_t>(written);
  if (written < size) RunTimeErrorReport(DiskWriteError, where);
}

std::int32_t RecordCount(RecordFile& file, SourcePlace where) {
  return static_cast<std::int32_t>(FileLength(file.Descriptor, where) / file.RecordSize);
}

bool AtEndOfFile(RecordFile& file, SourcePlace where) {
  RequireOpen(file.Descriptor, where);
  // Records still read ahead lie before the end.
  if (file.ReadAheadEnd - file.ReadAheadStart > 0) return false;
  return file.Position >= FileLength(file.Descriptor, where);
}

void CloseRecordFile(RecordFile& file, SourcePlace where) {
  RequireOpen(file.Descriptor, where);
  const int error = Files().Close(file.Descriptor);
  file.Descriptor = -1;
  ForgetReadAhead(file);
  Require(error, where);
}

void EraseFile(RecordFile& file, SourcePlace where) {
  if (file.Descriptor >= 0) RunTimeErrorReport(AccessDenied, where);
  Require(Files().Erase(file.Name), where);
}

void CreateTextFile(TextFile& file, SourcePlace where) { OpenText(file, true, where); }

void AppendToTextFile(TextFile& file, SourcePlace where) { OpenText(file, false, where); }

void WriteFileText(TextFile& file, std::string_view text, SourcePlace where) {
  RequireOpen(file.Descriptor, where);
  file.Pending.append(text);
  if (file.Pending.size() >= TextFlushSize) FlushText(file, where);
}

void WriteFileLineEnd(TextFile& file, SourcePlace where) { WriteFileText(file, "\r\n", where); }

void CloseTextFile(TextFile& file, SourcePlace where) {
  RequireOpen(file.Descriptor, where);
  FlushText(file, where);
  const int error = Files().Close(file.Descriptor);
  file.Descriptor = -1;
  Require(error, where);
}
