#include "search/combination_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/test_support.h"

namespace {

std::string Hex(const unsigned char* bytes, int count) {
  std::string text;
  char pair[4];
  for (int i = 0; i < count; ++i) {
    std::snprintf(pair, sizeof pair, "%02X ", bytes[i]);
    text += pair;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

std::string Hex(Real6 r) { return Hex(r.Bytes, 6); }

Real6 Bytes6(const char* text) {
  Real6 r{};
  for (int i = 0; i < 6; ++i)
    r.Bytes[i] = static_cast<std::uint8_t>(std::strtoul(text + 3 * i, nullptr, 16));
  return r;
}

// A record and its 32 bytes, worked out by hand from the field table: the six-byte
// reals are the worked examples of real6.h (12000, 1.2, 0.1, -1.0, 10.0, 0.5).
struct RecordImage {
  CombinationRecord Record;
  const char* Bytes;
};

const RecordImage Images[] = {
    {{5, Bytes6("8E 00 00 00 80 3B"), Bytes6("81 9A 99 99 99 19"), Bytes6("7D CD CC CC CC 4C"),
      Bytes6("81 00 00 00 00 80"), 4, -1, -7},
     "05 00 "
     "8E 00 00 00 80 3B "
     "81 9A 99 99 99 19 "
     "7D CD CC CC CC 4C "
     "81 00 00 00 00 80 "
     "04 00 FF FF F9 FF"},
    // A two-part record: X3 and Decade3 are what the search leaves there.  A zero
    // deviation is six zero bytes.
    {{0, Bytes6("84 00 00 00 00 20"), Bytes6("80 00 00 00 00 00"), Bytes6("81 00 00 00 00 00"),
      Bytes6("00 00 00 00 00 00"), 1, -3, 7},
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

void ParseImage(const char* text, unsigned char (&bytes)[CombinationRecordSize]) {
  for (int i = 0; i < CombinationRecordSize; ++i)
    bytes[i] = static_cast<unsigned char>(std::strtoul(text + 3 * i, nullptr, 16));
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
    ParseImage(image.Bytes, bytes);
    ExpectSameRecord(DecodeCombinationRecord(bytes), image.Record);
  }
}

// Each test works in a fresh directory of its own, on the real "primar".
class ScratchFileTest : public testing::Test {
 protected:
  void SetUp() override { BindRecordFile(ScratchFile, "primar", ScratchRecordSize); }
  void TearDown() override {
    if (ScratchFile.Descriptor >= 0) CloseRecordFile(ScratchFile);
  }
  static void WriteBoth() {
    CreateRecordFile(ScratchFile);
    for (const RecordImage& image : Images) {
      CurrentRecord = image.Record;
      WriteCurrentRecord();
    }
    CloseRecordFile(ScratchFile);
  }
  WorkingDirectory Directory{"/tmp/kombinace-record-XXXXXX"};
};

TEST_F(ScratchFileTest, RecordsStandOneAfterAnotherWithNothingElse) {
  WriteBoth();
  const std::string file = FileContents("primar");
  ASSERT_EQ(file.size(), 2u * CombinationRecordSize);
  for (int n = 0; n < 2; ++n)
    EXPECT_EQ(Hex(reinterpret_cast<const unsigned char*>(file.data()) + n * CombinationRecordSize,
                  CombinationRecordSize),
              Images[n].Bytes);
}

TEST_F(ScratchFileTest, ReadsBackInOrderIntoCurrentRecord) {
  WriteBoth();
  OpenRecordFile(ScratchFile);
  for (const RecordImage& image : Images) {
    ASSERT_FALSE(AtEndOfFile(ScratchFile));
    ReadCurrentRecord();
    ExpectSameRecord(CurrentRecord, image.Record);
  }
  EXPECT_TRUE(AtEndOfFile(ScratchFile));
}

// A file cut inside its second record: the first still reads, the second is 100.
TEST_F(ScratchFileTest, RecordCutShortIsReadError100) {
  for (int extra : {1, 16, 31}) {
    SCOPED_TRACE(extra);
    WriteBoth();
    ASSERT_EQ(truncate("primar", CombinationRecordSize + extra), 0);
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          OpenRecordFile(ScratchFile);
          ReadCurrentRecord();
          ReadCurrentRecord();
        },
        testing::ExitedWithCode(100), "Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\\.");
  }
}

}  // namespace
