// The two working files and the operations the stages perform on them.  Every
// operation but the two Try... openings tests its result at once: a failure stops the
// program through RunTimeErrorReport with the error number as exit code:
//   2 file not found, 3 path not found, 4 too many open files, 5 access denied (also a
//   directory of that name, a read-only file or file system), 100 a record read short
//   of a whole record, 101 a write that stored less than given (a full disk), 103 an
//   operation on a file that is not open.
// Opening or creating a file that is still open closes it first.
#pragma once

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

inline constexpr int ScratchRecordSize = 32;

// A file of fixed-size records, read and written whole at the current position.
struct RecordFile {
  std::string Name;
  int RecordSize = 0;
  int Descriptor = -1;
  std::int64_t Position = 0;  // in bytes
  // Sequential reads are served from here; any other operation empties it.
  unsigned char ReadAhead[64 * 1024];
  int ReadAheadStart = 0;
  int ReadAheadEnd = 0;
};

// A text file written by pieces; the text reaches the disk at the latest when closed.
struct TextFile {
  std::string Name;
  int Descriptor = -1;
  std::string Pending;
};

extern RecordFile ScratchFile;  // "primar"
extern TextFile ReportFile;     // "hodnoty.html"

using Where = std::source_location;

void BindRecordFile(RecordFile& file, std::string_view name, int recordSize);
void BindTextFile(TextFile& file, std::string_view name);

// Opens an existing file for reading and writing at record 0; on failure the file stays
// closed and the error is only returned (0 on success).
int TryOpenRecordFile(RecordFile& file);
// Opens an existing text file for reading; on failure only returns the error.
int TryOpenTextFileForReading(TextFile& file);

void OpenRecordFile(RecordFile& file, Where where = Where::current());
// Makes the file empty (creating it), open for reading and writing at record 0.
void CreateRecordFile(RecordFile& file, Where where = Where::current());
void ReadRecord(RecordFile& file, unsigned char* record, Where where = Where::current());
void WriteRecord(RecordFile& file, const unsigned char* record, Where where = Where::current());
// File length divided by the record size; the position does not move.
std::int32_t RecordCount(RecordFile& file, Where where = Where::current());
// True when the position is at or past the end of the file.
bool AtEndOfFile(RecordFile& file, Where where = Where::current());
void SeekRecord(RecordFile& file, std::int32_t record, Where where = Where::current());
void CloseRecordFile(RecordFile& file, Where where = Where::current());
void EraseFile(RecordFile& file, Where where = Where::current());

// Makes the text file empty (creating it), open for writing.
void CreateTextFile(TextFile& file, Where where = Where::current());
// Opens an existing text file for writing at its end.
void AppendToTextFile(TextFile& file, Where where = Where::current());
void WriteFileText(TextFile& file, std::string_view text, Where where = Where::current());
// CR LF.
void WriteFileLineEnd(TextFile& file, Where where = Where::current());
void CloseTextFile(TextFile& file, Where where = Where::current());

// The error number of a failed system call's errno for an open, create, position or
// erase (2, 3, 4 or 5).
int ErrorNumberOfSystemError(int error);
