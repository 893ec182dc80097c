#include "search/combination_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "testing/memory_files.h"
#include "testing/test_support.h"
#include "testing/working_files.h"

namespace {

// A record and its 32 bytes, worked out by hand from the field table: the six-byte
// reals are the worked examples of real6.h (12000, 1.2, 0.1, -1.0, 10.0, 0.5).
struct RecordImage {
  CombinationRecord Record;
  const char* Bytes;
};

const RecordImage Images[] = {
    {{5, FromHex("8E 00 00 00 80 3B"), FromHex("81 9A 99 99 99 19"), FromHex("7D CD CC CC CC 4C"),
      FromHex("81 00 00 00 00 80"), 4, -1, -7},
     "05 00 "
     "8E 00 00 00 80 3B "
     "81 9A 99 99 99 19 "
     "7D CD CC CC CC 4C "
     "81 00 00 00 00 80 "
     "04 00 FF FF F9 FF"},
    // A two-part record: X3 and Decade3 are what the search leaves there.  A zero
    // deviation is six zero bytes.
    {{0, FromHex("84 00 00 00 00 20"), FromHex("80 00 00 00 00 00"), FromHex("81 00 00 00 00 00"),
      FromHex("00 00 00 00 00 00"), 1, -3, 7},
     "00 00 "
     "84 00 00 00 00 20 "
     "80 00 00 00 00 00 "
     "81 00 00 00 00 00 "
     "00 00 00 00 00 00 "
     "01 00 FD FF 07 00"},
};

void ExpectSameRecord(const CombinationRecord& got, const CombinationRecord& want) {
  EXPECT_EQ(got.Topology, want.Topology);
  EXPECT_EQ(Hex(got.X1), Hex(want.X1));
  EXPECT_EQ(Hex(got.X2), Hex(want.X2));
  EXPECT_EQ(Hex(got.X3), Hex(want.X3));
  EXPECT_EQ(Hex(got.Deviation), Hex(want.Deviation));
  EXPECT_EQ(got.Decade1, want.Decade1);
  EXPECT_EQ(got.Decade2, want.Decade2);
  EXPECT_EQ(got.Decade3, want.Decade3);
}

TEST(CombinationRecord, EncodesFieldByFieldLittleEndian) {
  for (const RecordImage& image : Images) {
    unsigned char bytes[CombinationRecordSize];
    std::memset(bytes, 0xEE, sizeof bytes);
    EncodeCombinationRecord(image.Record, bytes);
    EXPECT_EQ(Hex(bytes, CombinationRecordSize), image.Bytes);
  }
}

TEST(CombinationRecord, DecodesTheSameBytesBack) {
  for (const RecordImage& image : Images) {
    SCOPED_TRACE(image.Bytes);
    unsigned char bytes[CombinationRecordSize];
    FromHex(image.Bytes, bytes, CombinationRecordSize);
    ExpectSameRecord(DecodeCombinationRecord(bytes), image.Record);
  }
}

// Each test works on a "primar" in memory of its own.
class ScratchFileTest : public testing::Test {
 protected:
  void SetUp() override { BindWorkingFiles(); }
  void TearDown() override {
    if (TestScratchFile.Descriptor >= 0) CloseRecordFile(TestScratchFile);
  }
  static void WriteBoth() {
    CreateRecordFile(TestScratchFile);
    for (const RecordImage& image : Images) WriteCombinationRecord(TestScratchFile, image.Record);
    CloseRecordFile(TestScratchFile);
  }
  MemoryFiles Files;
};

TEST_F(ScratchFileTest, RecordsStandOneAfterAnotherWithNothingElse) {
  WriteBoth();
  const std::string file = Files.Bytes(TestScratchFileName);
  ASSERT_EQ(file.size(), 2u * CombinationRecordSize);
  for (int n = 0; n < 2; ++n)
    EXPECT_EQ(Hex(reinterpret_cast<const unsigned char*>(file.data()) + n * CombinationRecordSize,
                  CombinationRecordSize),
              Images[n].Bytes);
}

TEST_F(ScratchFileTest, ReadsBackInOrder) {
  WriteBoth();
  OpenRecordFile(TestScratchFile);
  for (const RecordImage& image : Images) {
    ASSERT_FALSE(AtEndOfFile(TestScratchFile));
    CombinationRecord record;
    ReadCombinationRecord(TestScratchFile, record);
    ExpectSameRecord(record, image.Record);
  }
  EXPECT_TRUE(AtEndOfFile(TestScratchFile));
}

// The file cut at every length from empty to whole: each whole record before the cut
// still reads back as written, and the read of the record the cut goes through, or of
// one past the end, is 100.
TEST_F(ScratchFileTest, EveryCutIsReadError100AtTheFirstRecordItReaches) {
  for (int length = 0; length <= 2 * CombinationRecordSize; ++length) {
    SCOPED_TRACE(length);
    WriteBoth();
    Files.Put(TestScratchFileName, Files.Bytes(TestScratchFileName).substr(0, length));
    const int whole = length / CombinationRecordSize;
    OpenRecordFile(TestScratchFile);
    EXPECT_EQ(RecordCount(TestScratchFile), whole);
    for (int n = 0; n < whole; ++n) {
      CombinationRecord record;
      ReadCombinationRecord(TestScratchFile, record);
      ExpectSameRecord(record, Images[n].Record);
    }
    EXPECT_EQ(AtEndOfFile(TestScratchFile), length % CombinationRecordSize == 0);
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          CombinationRecord record;
          ReadCombinationRecord(TestScratchFile, record);
        },
        testing::ExitedWithCode(100), "Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\\.");
    CloseRecordFile(TestScratchFile);
  }
}

}  // namespace
