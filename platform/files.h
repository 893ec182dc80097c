// Record and text files under whatever names the caller binds them to, and the
// operations the stages perform on them.  Every operation but the two Try... openings
// tests its result at once: a failure stops the program through RunTimeErrorReport
// with the error number as exit code:
//   2 file not found, 3 path not found, 4 too many open files, 5 access denied (also
//   a name that is not the program's own file, below; a read-only file or file system;
//   a file held by another copy), 100 a record read short of a whole record, 101 a write
//   that stored less than given (a full disk, or a file grown past the size limit),
//   103 an operation on a file that is not open.
// Opening or creating a file that is still open closes it first.  Only a regular file
// with one name is the program's own: a symbolic link, a file with other hard links, a
// directory, FIFO, socket or device of that name is refused as access denied, without
// being followed, waited on, emptied or written; a creation makes a missing file
// afresh and exclusively, and empties an existing one only once it is known to be the
// program's own.  So a neighbour who may write the folder cannot make the program
// empty or write a file elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "numbers/run_time_error.h"

// A file of fixed-size records, read and written whole at the current position.
struct RecordFile {
  std::string Name;
  int RecordSize = 0;
  int Descriptor = -1;
  std::int64_t Position = 0;         // in bytes
  bool ReservedForThisCopy = false;  // see ReserveForThisCopy
  // Sequential reads are served from here; any other operation empties it.
  unsigned char ReadAhead[64 * 1024];
  int ReadAheadStart = 0;
  int ReadAheadEnd = 0;
};

// A text file written by pieces; the text reaches the disk at the latest when closed.
struct TextFile {
  std::string Name;
  int Descriptor = -1;
  std::int64_t Position = 0;  // in bytes, where the pending text goes
  std::string Pending;
};

// Binds the record file to its name and record size; nothing is opened.
void BindRecordFile(RecordFile& file, std::string_view name, int recordSize);
// Binds the text file to its name; nothing is opened.
void BindTextFile(TextFile& file, std::string_view name);

// Makes a file grown past the system's limit on file sizes a failed write (101), as a
// full disk is, where the system would otherwise end the program with a signal.
void SetUpFiles();

// Keeps the bound file for this copy of the program, so that a second copy started in
// the same folder stops with error 5 before it changes the file.  Every later
// opening and creation of the file first takes a write lock on it, which only a user
// who may write the file can hold; the lock lasts until the program ends, however it
// ends, and moves to a file that a creation has made anew.  A lock held by another
// process, another copy's or a reader's, is error 5, before a creation empties
// anything: a reader can keep the program from starting, never let two copies run.
// The scratch file the program makes is readable and writable by its user alone, so no
// one else can lock it.  A file system without locks leaves the run unguarded.  On
// Windows the claim is the same, an exclusive
// lock of one byte of the file (windows/files.h).  Reserving again lets the previous
// reservation go first.
void ReserveForThisCopy(RecordFile& file, SourcePlace where = {});

// Opens an existing file for reading and writing at record 0; on failure the file stays
// closed and the error number is only returned (0 on success): 5 for a name that is
// not the program's own file, without waiting.  Only another copy's hold on a file
// reserved for this copy stops the program, with 5.
int TryOpenRecordFile(RecordFile& file, SourcePlace where = {});
// Opens an existing text file for reading; on failure only returns the error number,
// as TryOpenRecordFile does, and also for anything but a regular file.
int TryOpenTextFileForReading(TextFile& file);

// Opens an existing file for reading and writing at record 0.
void OpenRecordFile(RecordFile& file, SourcePlace where = {});
// Makes the file empty (creating it), open for reading and writing at record 0.
void CreateRecordFile(RecordFile& file, SourcePlace where = {});
// Creates the record file and then the text file, as CreateRecordFile and
// CreateTextFile do one after the other, but empties neither until both are known to
// be the program's own: when the claim or the text file cannot be had, the record file
// keeps what it held, and one that this call made is erased again (as EraseFile
// erases), before the program stops.
void CreateRecordAndTextFile(RecordFile& records, TextFile& text, SourcePlace where = {});
// Reads the record at the position and moves past it; 100 when less than a whole
// record is left.
void ReadRecord(RecordFile& file, unsigned char* record, SourcePlace where = {});
// Reads the record as ReadRecord does, with the same failures, but gives it where it
// lies in the file's read-ahead, uncopied: the bytes stay until the next operation on
// the file.
const unsigned char* ReadRecordInPlace(RecordFile& file, SourcePlace where = {});
// Writes the record at the position, straight through to the file, and moves past it.
void WriteRecord(RecordFile& file, const unsigned char* record, SourcePlace where = {});
// Writes count records, one after another in memory, as WriteRecord would write them one
// by one, in as few writes as the system allows.  On a full disk the file keeps every
// byte that fitted, as it would with single records, and the error is 101.
void WriteRecords(RecordFile& file, const unsigned char* records, int count,
                  SourcePlace where = {});
// File length divided by the record size; the position does not move.
std::int32_t RecordCount(RecordFile& file, SourcePlace where = {});
// True when the position is at or past the end of the file.
bool AtEndOfFile(RecordFile& file, SourcePlace where = {});
// Closes the file; it stays bound to its name.
void CloseRecordFile(RecordFile& file, SourcePlace where = {});
// Erases the closed file: 2 when it is gone, 5 when it is still open, when the user may
// not write it (a read-only file is not erased), or (on Unix and in memory) when its
// name leads to anything but the file last opened under it: a file renamed over it
// meanwhile is not erased.
void EraseFile(RecordFile& file, SourcePlace where = {});

// Makes the text file empty (creating it), open for writing.
void CreateTextFile(TextFile& file, SourcePlace where = {});
// Opens an existing text file for writing at its end.
void AppendToTextFile(TextFile& file, SourcePlace where = {});
// Adds the text to the file; it reaches the disk in pieces, whole when the file closes.
void WriteFileText(TextFile& file, std::string_view text, SourcePlace where = {});
// Adds CR LF.
void WriteFileLineEnd(TextFile& file, SourcePlace where = {});
// Writes out what is pending and closes the file; it stays bound to its name.
void CloseTextFile(TextFile& file, SourcePlace where = {});

// The error number of a failed system call's errno: 2, 3, 4 or 5 for an open, create,
// position or erase, and 101 for a full disk or a file grown past its limit.
int ErrorNumberOfSystemError(int error);
