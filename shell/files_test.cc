/*
 * Checks the record and text file operations on real files. Successful operations are compared
 * with what is then read back, while failures run in a death test's child, whose exit code and
 * report are matched. The fixture binds one file of 4-byte records and one text file by relative
 * name and closes whatever a test leaves open. Binding opens nothing, so a test has to create or
 * open a file before using it.
 */
#include "shell/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "shell/test_support.h"

namespace {

// Each test works in a fresh directory of its own.
class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    BindRecordFile(Records, "records", 4);
    BindTextFile(Text, "page.html");
  }
  void TearDown() override {
    // Closing a file that is not open stops the program with error 103, so the descriptor is
    // tested first.
    if (Records.Descriptor >= 0) CloseRecordFile(Records);
    if (Text.Descriptor >= 0) CloseTextFile(Text);
  }
  void WriteNumbers(int count) {
    for (int i = 0; i < count; ++i) {
      // Only the first byte carries the number, and ReadNumber looks at no other, so counts above
      // 256 would repeat.
      const unsigned char record[4] = {static_cast<unsigned char>(i), 0, 0, 0xAA};
      WriteRecord(Records, record);
    }
  }
  int ReadNumber() {
    unsigned char record[4];
    ReadRecord(Records, record);
    return record[0];
  }
  // The bound names are relative, so this must be in place before a test opens them; TearDown
  // closes the files before it is destroyed.
  WorkingDirectory Directory{"/tmp/kombinace-files-XXXXXX"};
  RecordFile Records;
  TextFile Text;
};

// Run in a death test's child, in a directory of its own (a child's files stay behind):
// the report goes to stdout, which the check reads.
template <typename Step>
void Reported(Step step) {
  // mkdtemp writes the final name over the X's, so this has to be a writable array.
  char directory[] = "childXXXXXX";
  // The death test matches what the child writes to stderr, so without this the pattern would not
  // see the report.
  dup2(STDERR_FILENO, STDOUT_FILENO);
  // Aborting ends the child by a signal, which matches no expected exit code, so a failed
  // preparation cannot pass for the expected error.
  if (mkdtemp(directory) == nullptr || chdir(directory) != 0) std::abort();
  step();
}

TEST_F(FilesTest, RecordsAreReadBackInOrderAndCounted) {
  CreateRecordFile(Records);
  WriteNumbers(5);
  EXPECT_EQ(RecordCount(Records), 5);
  // Five records of 4 bytes. The file is still open here, so the records must have been written
  // out already.
  EXPECT_EQ(FileContents("records").size(), 20u);
  SeekRecord(Records, 0);
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(AtEndOfFile(Records));
    EXPECT_EQ(ReadNumber(), i);
  }
  EXPECT_TRUE(AtEndOfFile(Records));
  SeekRecord(Records, 3);
  EXPECT_EQ(ReadNumber(), 3);
  EXPECT_EQ(RecordCount(Records), 5);  // counting does not move the position
  EXPECT_EQ(ReadNumber(), 4);
}

TEST_F(FilesTest, ReopeningStartsAtRecordZeroAndCreatingEmpties) {
  CreateRecordFile(Records);
  WriteNumbers(3);
  OpenRecordFile(Records);  // open while open: closed first
  EXPECT_EQ(ReadNumber(), 0);
  CloseRecordFile(Records);
  CreateRecordFile(Records);
  EXPECT_EQ(RecordCount(Records), 0);
  EXPECT_TRUE(AtEndOfFile(Records));
}

TEST_F(FilesTest, ReadsAheadAcrossManyRecordsWithoutLosingAny) {
  CreateRecordFile(Records);
  // The 160000 bytes are more than two fills of the 64 KiB read-ahead, so reading crosses its end,
  // first after record 16383. Numbers are stored low byte first: 20000 becomes 0x20, 0x4E, 0.
  for (int i = 0; i < 40000; ++i) {
    const unsigned char record[4] = {static_cast<unsigned char>(i), static_cast<unsigned char>(i >> 8),
                                     static_cast<unsigned char>(i >> 16), 0};
    WriteRecord(Records, record);
  }
  OpenRecordFile(Records);
  for (int i = 0; i < 40000; ++i) {
    unsigned char record[4];
    ReadRecord(Records, record);
    ASSERT_EQ(record[0] | (record[1] << 8) | (record[2] << 16), i);
    if (i == 20000) {  // a jump back and forth in the middle
      // Record 7 lies outside the part read ahead at this point. Were the old bytes still served,
      // the next read would give record 20001, whose first byte is 33.
      SeekRecord(Records, 7);
      ReadRecord(Records, record);
      ASSERT_EQ(record[0], 7);
      SeekRecord(Records, 20001);
    }
  }
  EXPECT_TRUE(AtEndOfFile(Records));
}

TEST_F(FilesTest, TextLinesEndInCrLfAndAppendingKeepsTheText) {
  CreateTextFile(Text);
  WriteFileText(Text, "<html>");
  WriteFileLineEnd(Text);
  // Text may be held in memory until the file is closed, so the contents are compared only after
  // closing.
  CloseTextFile(Text);
  AppendToTextFile(Text);
  WriteFileText(Text, "end");
  CloseTextFile(Text);
  EXPECT_EQ(FileContents("page.html"), "<html>\r\nend");
  CreateTextFile(Text);
  CloseTextFile(Text);
  EXPECT_EQ(FileContents("page.html"), "");
}

TEST_F(FilesTest, TentativeOpeningsOnlyReport) {
  EXPECT_EQ(TryOpenRecordFile(Records), 2);
  // A failed opening must leave the file marked as closed, or TearDown would try to close it.
  EXPECT_EQ(Records.Descriptor, -1);
  EXPECT_EQ(TryOpenTextFileForReading(Text), 2);
  ASSERT_EQ(mkdir("records", 0777), 0);
  EXPECT_EQ(TryOpenRecordFile(Records), 5);
  // A directory opens for reading on Linux; only writing it fails.
  ASSERT_EQ(mkdir("page.html", 0777), 0);
  EXPECT_EQ(TryOpenTextFileForReading(Text), 0);
  CloseTextFile(Text);
}

// The limit on open files of one process and that of the whole system both give 4, and the various
// refusals share 5.
TEST_F(FilesTest, SystemErrorsMapToTheirNumbers) {
  const struct {
    int Error;
    int Number;
  } cases[] = {{ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4}, {EACCES, 5},
               {EISDIR, 5}, {EROFS, 5},   {EPERM, 5},  {ENOSPC, 101}};
  for (const auto& c : cases) EXPECT_EQ(ErrorNumberOfSystemError(c.Error), c.Number) << c.Error;
}

// Each step runs in a child process, so what it binds, creates or leaves open does not reach the
// next check.
TEST_F(FilesTest, FailuresStopWithTheirErrorNumbers) {
  // Not found, and a path through something that is not a directory.
  EXPECT_EXIT(Reported([&] { OpenRecordFile(Records); }), testing::ExitedWithCode(2),
              "Runtime error 002 at ");
  EXPECT_EXIT(Reported([&] {
                CreateTextFile(Text);
                CloseTextFile(Text);
                // The page is a regular file, so a path leading through it fails as path not
                // found, not as file not found.
                BindRecordFile(Records, "page.html/x", 4);
                CreateRecordFile(Records);
              }),
              testing::ExitedWithCode(3), "Runtime error 003 at ");
  // A directory of that name cannot be created as a file: access denied.
  EXPECT_EXIT(Reported([&] {
                mkdir("records", 0777);
                CreateRecordFile(Records);
              }),
              testing::ExitedWithCode(5), "Runtime error 005 at ");
  EXPECT_EXIT(Reported([&] {
                mkdir("page.html", 0777);
                CreateTextFile(Text);
              }),
              testing::ExitedWithCode(5), "Runtime error 005 at ");
  // A record cut short by the end of the file.
  EXPECT_EXIT(Reported([&] {
                CreateRecordFile(Records);
                WriteNumbers(1);
                // The file holds 4 bytes: with records of 3, the first read succeeds and the
                // second finds a single byte.
                BindRecordFile(Records, "records", 3);
                OpenRecordFile(Records);
                unsigned char record[4];
                ReadRecord(Records, record);
                ReadRecord(Records, record);
              }),
              testing::ExitedWithCode(100), "Runtime error 100 at ");
  // A full disk.
  EXPECT_EXIT(Reported([&] {
                // Linux lets this device be opened but refuses every write for lack of space, so
                // creating succeeds and the write fails.
                symlink("/dev/full", "records");
                CreateRecordFile(Records);
                WriteNumbers(1);
              }),
              testing::ExitedWithCode(101), "Runtime error 101 at ");
  EXPECT_EXIT(Reported([&] {
                symlink("/dev/full", "page.html");
                CreateTextFile(Text);
                WriteFileText(Text, "x");
                // The write may only store the text in memory, so the error can come as late as
                // the closing, which therefore belongs to the step.
                CloseTextFile(Text);
              }),
              testing::ExitedWithCode(101), "Runtime error 101 at ");
  // Operations on a file that is not open.
  EXPECT_EXIT(Reported([&] { RecordCount(Records); }), testing::ExitedWithCode(103),
              "Runtime error 103 at ");
  // Being able to hold text back does not excuse the write from checking that the file is open.
  EXPECT_EXIT(Reported([&] { WriteFileText(Text, "x"); }), testing::ExitedWithCode(103),
              "Runtime error 103 at ");
  EXPECT_EXIT(Reported([&] { CloseRecordFile(Records); }), testing::ExitedWithCode(103),
              "Runtime error 103 at ");
  // Erasing a file that is gone.
  EXPECT_EXIT(Reported([&] { EraseFile(Records); }), testing::ExitedWithCode(2),
              "Runtime error 002 at ");
}

}  // namespace
