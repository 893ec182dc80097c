// The working files' own logic on every system, on files in memory: records read back
// and read ahead, text in pieces, and the error number of every failure.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "numbers/run_time_error.h"
#include "testing/files_fixture.h"
#include "testing/memory_files.h"
#include "testing/record_positions.h"

namespace {

// Each test works in a folder in memory of its own.
class FilesTest : public FilesFixture {
 protected:
  MemoryFiles Files;
};

// Run in a death test's child: the report goes to stdout, which the check reads.
template <typename Step>
void Reported(Step step) {
  dup2(STDERR_FILENO, STDOUT_FILENO);
  step();
}

// The folder the test works in, for what a child tells as it stops.
const MemoryFiles* Watched = nullptr;

TEST_F(FilesTest, RecordsAreReadBackInOrderAndCounted) {
  CreateRecordFile(Records);
  WriteNumbers(5);
  EXPECT_EQ(RecordCount(Records), 5);
  EXPECT_EQ(Files.Bytes("records").size(), 20u);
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

TEST_F(FilesTest, SeveralRecordsAtOnceAreTheSingleRecordsOneAfterAnother) {
  CreateRecordFile(Records);
  WriteNumbers(2);
  const unsigned char more[3][4] = {{2, 0, 0, 0xAA}, {3, 0, 0, 0xAA}, {4, 0, 0, 0xAA}};
  WriteRecords(Records, &more[0][0], 3);
  WriteRecords(Records, &more[0][0], 0);
  EXPECT_EQ(RecordCount(Records), 5);
  CloseRecordFile(Records);
  const std::string written = Files.Bytes("records");
  CreateRecordFile(Records);
  WriteNumbers(5);
  CloseRecordFile(Records);
  EXPECT_EQ(Files.Bytes("records"), written);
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
  for (int i = 0; i < 40000; ++i) {
    const unsigned char record[4] = {static_cast<unsigned char>(i),
                                     static_cast<unsigned char>(i >> 8),
                                     static_cast<unsigned char>(i >> 16), 0};
    WriteRecord(Records, record);
  }
  OpenRecordFile(Records);
  for (int i = 0; i < 40000; ++i) {
    unsigned char record[4];
    // Every other record read in place, so that both reads cross the read-ahead's ends.
    if (i % 2 == 0)
      ReadRecord(Records, record);
    else
      std::memcpy(record, ReadRecordInPlace(Records), sizeof record);
    ASSERT_EQ(record[0] | (record[1] << 8) | (record[2] << 16), i);
    if (i == 20000) {  // a jump back and forth in the middle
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
  CloseTextFile(Text);
  AppendToTextFile(Text);
  WriteFileText(Text, "end");
  CloseTextFile(Text);
  EXPECT_EQ(Files.Bytes("page.html"), "<html>\r\nend");
  CreateTextFile(Text);
  CloseTextFile(Text);
  EXPECT_EQ(Files.Bytes("page.html"), "");
}

// A disk that fills in the middle of a record: the file keeps every byte that fitted,
// whether the records go out one by one or together.
TEST_F(FilesTest, ADiskFullInTheMiddleOfARecordKeepsWhatFitted) {
  const struct {
    const char* What;
    void (*Write)(RecordFile&);
  } ways[] = {
      {"one by one",
       [](RecordFile& file) {
         const unsigned char record[4] = {1, 2, 3, 4};
         for (int i = 0; i < 400; ++i) WriteRecord(file, record);
       }},
      {"together",
       [](RecordFile& file) {
         const unsigned char records[400][4] = {};
         WriteRecords(file, &records[0][0], 400);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.What);
    EXPECT_EXIT(Reported([&] {
                  CreateRecordFile(Records);
                  Files.LimitDisk(1202);
                  Watched = &Files;
                  SetBeforeRunTimeErrorReport([] {
                    std::printf("%zu bytes\n", Watched->Bytes("records").size());
                    std::fflush(stdout);
                  });
                  way.Write(Records);
                }),
                testing::ExitedWithCode(101), "^1202 bytes\nRuntime error 101 at ");
  }
}

TEST_F(FilesTest, FailuresStopWithTheirErrorNumbers) {
  const FileFailure failures[] = {
      // Not found, and a path through something that is not a directory.
      {"opening a missing file", [this] { OpenRecordFile(Records); }, 2, "Runtime error 002 at "},
      {"an opening the folder refuses",
       [this] {
         Files.FailOpenings("records", 3);
         CreateRecordFile(Records);
       },
       3, "Runtime error 003 at "},
      // A record cut short by the end of the file.
      {"reading a short record",
       [this] {
         CreateRecordFile(Records);
         WriteNumbers(1);
         BindRecordFile(Records, "records", 3);
         OpenRecordFile(Records);
         unsigned char record[4];
         ReadRecord(Records, record);
         ReadRecord(Records, record);
       },
       100, "Runtime error 100 at "},
      {"reading a short record in place",
       [this] {
         CreateRecordFile(Records);
         WriteNumbers(1);
         BindRecordFile(Records, "records", 3);
         OpenRecordFile(Records);
         ReadRecordInPlace(Records);
         ReadRecordInPlace(Records);
       },
       100, "Runtime error 100 at "},
      // A full disk.
      {"writing records past the disk's end",
       [this] {
         Files.LimitDisk(4096);
         CreateRecordFile(Records);
         WriteNumbers(2000);
       },
       101, "Runtime error 101 at "},
      {"writing text past the disk's end",
       [this] {
         Files.LimitDisk(4096);
         CreateTextFile(Text);
         WriteFileText(Text, std::string(8000, 'x'));
         CloseTextFile(Text);
       },
       101, "Runtime error 101 at "},
      // Operations on a file that is not open.
      {"counting records unopened", [this] { RecordCount(Records); }, 103, "Runtime error 103 at "},
      {"reading in place unopened", [this] { ReadRecordInPlace(Records); }, 103,
       "Runtime error 103 at "},
      {"writing text unopened", [this] { WriteFileText(Text, "x"); }, 103, "Runtime error 103 at "},
      {"closing records unopened", [this] { CloseRecordFile(Records); }, 103,
       "Runtime error 103 at "},
      // Erasing a file that is gone.
      {"erasing a missing file", [this] { EraseFile(Records); }, 2, "Runtime error 002 at "},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.What);
    EXPECT_EXIT(Reported(failure.Step), testing::ExitedWithCode(failure.Code), failure.Report);
  }
}

}  // namespace
