#include "search/generator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "entry/value_entry.h"
#include "numbers/number_text.h"
#include "platform/code_page.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/numeric_environment.h"
#include "search/combination_record.h"
#include "search/e12_series.h"
#include "testing/memory_files.h"
#include "testing/scripted_console.h"
#include "testing/test_support.h"
#include "testing/working_files.h"

namespace {

bool SameBytes(Real6 a, Real6 b) { return std::memcmp(a.Bytes, b.Bytes, 6) == 0; }

// The decimal value a part stands for: tenths / 10 * 10^decade.
Extended DecimalValue(int tenths, int decade) {
  const auto power =
      static_cast<std::int64_t>(WidePowerOfTen(decade < 1 ? 1 - decade : decade - 1));
  return decade < 1 ? tenths / static_cast<Extended>(power) : tenths * static_cast<Extended>(power);
}

bool IsPart(Real6 stored, int tenths, int decade) {
  const Extended want = DecimalValue(tenths, decade);
  return Magnitude(LoadReal6(stored) - want) <= want * 1e-11_x;
}

// Each test runs the generator on a "primar" in memory of its own, with the scripted
// console and the program's numeric environment.
class GeneratorTest : public testing::Test {
 protected:
  void SetUp() override {
    BindWorkingFiles();
    SetUpScriptedConsole();
    SetUpNumericEnvironment();
  }
  void TearDown() override {
    ReleaseNumericEnvironment();
    if (TestScratchFile.Descriptor >= 0) CloseRecordFile(TestScratchFile);
  }

  // A worked entry with the decades of the test in place of its own.
  static Entry Enter(const char* typed, std::int16_t lowest, std::int16_t highest) {
    Entry entry = EntryOf(typed);
    entry.LowestDecade = lowest;
    entry.HighestDecade = highest;
    return entry;
  }
  // A band that takes every combination, so that each evaluation leaves a record.
  static Entry EnterEverything(std::int16_t lowest, std::int16_t highest) {
    Entry entry{};
    entry.EnteredValue = StoreReal6(1.0_x);
    entry.LowerBound = StoreReal6(1e-30_x);
    entry.UpperBound = StoreReal6(1e30_x);
    entry.LowestDecade = lowest;
    entry.HighestDecade = highest;
    return entry;
  }

  // The file's records, read past the file layer.
  std::vector<CombinationRecord> Records() const {
    const std::string bytes = Files.Bytes(TestScratchFileName);
    EXPECT_EQ(bytes.size() % CombinationRecordSize, 0u);
    std::vector<CombinationRecord> records;
    unsigned char record[CombinationRecordSize];
    for (std::size_t at = 0; at + CombinationRecordSize <= bytes.size();
         at += CombinationRecordSize) {
      std::memcpy(record, bytes.data() + at, CombinationRecordSize);
      records.push_back(DecodeCombinationRecord(record));
    }
    return records;
  }
  static std::vector<CombinationRecord> OfTopology(const std::vector<CombinationRecord>& records,
                                                   int topology) {
    std::vector<CombinationRecord> chosen;
    for (const CombinationRecord& r : records)
      if (r.Topology == topology) chosen.push_back(r);
    return chosen;
  }
  static std::vector<std::string> ProgressTexts() {
    std::vector<std::string> figures;
    for (const std::string& text : WrittenTexts)
      if (text.size() >= 2 && text.compare(text.size() - 2, 2, " %") == 0) figures.push_back(text);
    return figures;
  }

  MemoryFiles Files;
};

// The entry 94 ohms, decades 0 to 2: the series pairs within 94 -+ 0.066 are 12 + 82,
// 47 + 47 and 82 + 12 (94 minus any other part value is not a part value).
TEST_F(GeneratorTest, NinetyFourOhmsGivesBothOrdersOfTheSeriesPair) {
  GenerateCombinations(Enter("94", 0, 2), TestScratchFile);
  const std::vector<CombinationRecord> series = OfTopology(Records(), 0);
  const int pairs[][2] = {{12, 82}, {47, 47}, {82, 12}};
  ASSERT_EQ(series.size(), 3u);
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(IsPart(series[n].X1, pairs[n][0], 1));
    EXPECT_TRUE(IsPart(series[n].X2, pairs[n][1], 1));
    EXPECT_EQ(series[n].Decade1, 1);
    EXPECT_EQ(series[n].Decade2, 1);
    const Real6 total = StoreReal6(LoadReal6(series[n].X1) + LoadReal6(series[n].X2));
    EXPECT_TRUE(SameBytes(series[n].Deviation,
                          StoreReal6(((94.0_x - LoadReal6(total)) * 100.0_x) / 94.0_x)));
  }
  EXPECT_TRUE(SameBytes(series[0].Deviation, series[2].Deviation));
}

// Every evaluation leaves a record in a band that takes everything: 144 N^2 for each
// two-part topology and 1728 N^3 for each three-part one, 288 N^2 + 6912 N^3 in all.
TEST_F(GeneratorTest, EvaluatesEveryCombinationOnce) {
  struct Range {
    std::int16_t Lowest, Highest;
    std::size_t All;
  };
  for (const Range range : {Range{0, 0, 7200}, Range{-2, 0, 189216}}) {
    SCOPED_TRACE(range.All);
    GenerateCombinations(EnterEverything(range.Lowest, range.Highest), TestScratchFile);
    const std::vector<CombinationRecord> records = Records();
    EXPECT_EQ(records.size(), range.All);
    const std::size_t n = static_cast<std::size_t>(range.Highest - range.Lowest + 1);
    for (int topology = 0; topology < TopologyCount; ++topology)
      EXPECT_EQ(OfTopology(records, topology).size(),
                topology <= 1 ? 144 * n * n : 1728 * n * n * n)
          << "topology " << topology;
  }
}

// Two-part records carry slot 3 as the search left it: index 1 at the lowest decade,
// with the highest decade as Decade3.
TEST_F(GeneratorTest, TwoPartRecordsCarryTheLeftOverThirdSlot) {
  GenerateCombinations(EnterEverything(-2, 0), TestScratchFile);
  const Real6 leftOver = StoreReal6(LoadReal6(E12Series[1]) * PowerOfTen(-2));
  for (const CombinationRecord& r : Records()) {
    if (r.Topology > 1) continue;
    ASSERT_TRUE(SameBytes(r.X3, leftOver));
    ASSERT_EQ(r.Decade3, 0);
  }
}

// The first records in loop order: slot 1 at 1.0 x 10^-2, slot 2 at 1.0 x 10^-2, then
// the topologies 0 to 5 with slot 3 running through its decades inside its indices.
TEST_F(GeneratorTest, RecordsStandInLoopOrder) {
  GenerateCombinations(EnterEverything(-2, 0), TestScratchFile);
  const std::vector<CombinationRecord> records = Records();
  ASSERT_GT(records.size(), 36u + 2);
  EXPECT_EQ(records[0].Topology, 0);
  EXPECT_EQ(records[1].Topology, 1);
  for (int n = 0; n < 36; ++n) {
    const CombinationRecord& r = records[2 + n];
    SCOPED_TRACE(n);
    EXPECT_EQ(r.Topology, 2);
    EXPECT_TRUE(IsPart(r.X1, 10, -2));
    EXPECT_TRUE(IsPart(r.X2, 10, -2));
    EXPECT_TRUE(IsPart(r.X3, MantissaTenths[1 + n / 3], -2 + n % 3));
    EXPECT_EQ(r.Decade3, -2 + n % 3);
  }
  EXPECT_EQ(records[2 + 36].Topology, 3);
  // The last record: every slot at 8.2 x 10^0, topology 5.
  const CombinationRecord& last = records.back();
  EXPECT_EQ(last.Topology, 5);
  for (Real6 x : {last.X1, last.X2, last.X3}) EXPECT_TRUE(IsPart(x, 82, 0));
}

// 1.0 + 1.5 is exactly 2.5 in stored values; the bands put it on either end, on both,
// or one unit in the last place outside.
TEST_F(GeneratorTest, BandIncludesBothEnds) {
  Real6 aboveTwoAndAHalf = StoreReal6(2.5_x);
  aboveTwoAndAHalf.Bytes[1] = 1;
  // 2.5 is 1.25 x 2^1, fraction bit 37 alone; one unit less sets every bit below it.
  Real6 belowTwoAndAHalf = StoreReal6(2.5_x);
  for (int byte = 1; byte <= 4; ++byte) belowTwoAndAHalf.Bytes[byte] = 0xFF;
  belowTwoAndAHalf.Bytes[5] = 0x1F;
  struct Band {
    Real6 Lower, Upper;
    bool Accepted;
  };
  const Band bands[] = {
      {StoreReal6(2.5_x), StoreReal6(2.6_x), true}, {StoreReal6(2.4_x), StoreReal6(2.5_x), true},
      {StoreReal6(2.5_x), StoreReal6(2.5_x), true}, {aboveTwoAndAHalf, StoreReal6(2.6_x), false},
      {StoreReal6(2.4_x), belowTwoAndAHalf, false},
  };
  ASSERT_LT(LoadReal6(belowTwoAndAHalf), 2.5_x);
  ASSERT_GT(LoadReal6(belowTwoAndAHalf), 2.4999999_x);
  for (const Band& band : bands) {
    SCOPED_TRACE(Hex(band.Lower) + " to " + Hex(band.Upper));
    Entry entry{};
    entry.EnteredValue = StoreReal6(2.5_x);
    entry.LowerBound = band.Lower;
    entry.UpperBound = band.Upper;
    GenerateCombinations(entry, TestScratchFile);
    int found = 0;
    for (const CombinationRecord& r : OfTopology(Records(), 0)) {
      const bool oneAndOneAndAHalf = (IsPart(r.X1, 10, 0) && IsPart(r.X2, 15, 0)) ||
                                     (IsPart(r.X1, 15, 0) && IsPart(r.X2, 10, 0));
      if (!oneAndOneAndAHalf) continue;
      ++found;
      EXPECT_TRUE(SameBytes(r.Deviation, StoreReal6(0)));
    }
    EXPECT_EQ(found, band.Accepted ? 2 : 0);
  }
}

// --- The search against exact arithmetic ---------------------------------------------
//
// For entries whose band edges lie far from every total, the accepted combinations are
// those whose exact total lies inside the band.  The totals are worked out here as
// fractions of integers (part values in tenths), in the loop order of the search.

// Signed: a total may lie on either side of the entry.
using Wide = SignedWide;

struct Fraction {
  Wide Numerator, Denominator;
};

// The total of a topology for parts a, b, c given in tenths.
Fraction ExactTotal(int topology, Wide a, Wide b, Wide c) {
  switch (topology) {
    case 0:
      return {a + b, 10};
    case 1:
      return {a * b, 10 * (a + b)};
    case 2:
      return {a + b + c, 10};
    case 3:
      return {a * b + c * (a + b), 10 * (a + b)};
    case 4:
      return {(a + b) * c, 10 * (a + b + c)};
    default:
      return {a * b * c, 10 * (a * b + b * c + c * a)};
  }
}

struct Part {
  int Tenths;
  int Decade;
  Wide InTenths() const {
    Wide v = Tenths;
    for (int d = 0; d < Decade; ++d) v *= 10;
    return v;
  }
};

struct Expected {
  int Topology;
  Part X1, X2, X3;
  int Decade3;
  Extended Deviation;
};

// Totals within this fraction of the band's half-width from an edge would make the
// comparison depend on rounding: the entries below have none.
constexpr Extended EdgeMargin = 1e-6_x;

// An exact entry (an integer) with the band's half-width t, and decades 0 and up.
std::vector<Expected> ExpectedRecords(int entered, Extended t, int lowest, int highest,
                                      bool& nearAnEdge) {
  std::vector<Part> parts;
  for (int index = 1; index <= E12Count; ++index)
    for (int decade = lowest; decade <= highest; ++decade)
      parts.push_back({MantissaTenths[index], decade});
  std::vector<Expected> expected;
  nearAnEdge = false;
  for (const Part& p1 : parts)
    for (const Part& p2 : parts)
      for (int topology = 0; topology < TopologyCount; ++topology)
        for (const Part& p3 : parts) {
          if (topology <= 1 && &p3 != &parts[0]) break;
          const Fraction total = ExactTotal(topology, p1.InTenths(), p2.InTenths(), p3.InTenths());
          const Wide below = entered * total.Denominator - total.Numerator;  // E - total, scaled
          const Extended relative =
              static_cast<Extended>(below) / static_cast<Extended>(entered * total.Denominator);
          if (Magnitude(Magnitude(relative) - t) <= t * EdgeMargin) nearAnEdge = true;
          if (Magnitude(relative) > t) continue;
          expected.push_back(
              {topology, p1, p2, p3, topology <= 1 ? highest : p3.Decade, relative * 100});
        }
  return expected;
}

TEST_F(GeneratorTest, AcceptsExactlyTheCombinationsInsideTheBand) {
  struct ExactEntry {
    const char* Typed;
    int Value;
  };
  std::array<int, TopologyCount> perTopology{};
  for (const ExactEntry exact : {ExactEntry{"4.0000000000", 4}, ExactEntry{"2.", 2},
                                 ExactEntry{"3.", 3}, ExactEntry{"6.000", 6}}) {
    SCOPED_TRACE(exact.Typed);
    GenerateCombinations(Enter(exact.Typed, 0, 1), TestScratchFile);
    const std::vector<CombinationRecord> records = Records();
    bool nearAnEdge;
    const std::vector<Expected> expected =
        ExpectedRecords(exact.Value, WorkedEntryOf(exact.Typed).HalfWidth, 0, 1, nearAnEdge);
    ASSERT_FALSE(nearAnEdge) << "an entry whose band edge lies on a total";
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t n = 0; n < records.size(); ++n) {
      SCOPED_TRACE(n);
      const CombinationRecord& r = records[n];
      const Expected& e = expected[n];
      ASSERT_EQ(r.Topology, e.Topology);
      ASSERT_TRUE(IsPart(r.X1, e.X1.Tenths, e.X1.Decade) && r.Decade1 == e.X1.Decade);
      ASSERT_TRUE(IsPart(r.X2, e.X2.Tenths, e.X2.Decade) && r.Decade2 == e.X2.Decade);
      ASSERT_TRUE(IsPart(r.X3, e.X3.Tenths, e.X3.Decade));
      ASSERT_EQ(r.Decade3, e.Decade3);
      // Positive when the total lies below the entry; exact totals equal to the entry
      // may come out a few units in the last place away from 0.
      ASSERT_NEAR(static_cast<double>(LoadReal6(r.Deviation)), static_cast<double>(e.Deviation),
                  1e-9);
      ++perTopology[static_cast<std::size_t>(e.Topology)];
    }
  }
  // The entries were chosen so that every topology's formula takes part.
  for (int topology = 0; topology < TopologyCount; ++topology)
    EXPECT_GT(perTopology[static_cast<std::size_t>(topology)], 0) << topology;
}

// --- The console and the file around the search -------------------------------------

TEST_F(GeneratorTest, ProgressFiguresOncePerSlotOneValue) {
  const char* figures[] = {" 0 %", " 8 %", "17 %", "25 %", "33 %", "42 %",
                           "50 %", "58 %", "67 %", "75 %", "83 %", "92 %"};
  for (int n : {1, 3}) {
    SCOPED_TRACE(n);
    SetUpScriptedConsole();
    GenerateCombinations(Enter("94", 0, static_cast<std::int16_t>(n - 1)), TestScratchFile);
    std::vector<std::string> expected;
    for (const char* figure : figures)
      for (int decade = 0; decade < n; ++decade) expected.push_back(figure);
    EXPECT_EQ(ProgressTexts(), expected);
  }
}

// The value entry leaves the cursor at the start of row 6: an empty row 6, the header
// on row 7 overwritten by the closing message, the last figure on row 8.
TEST_F(GeneratorTest, ScreenAfterTheSearch) {
  MoveCursor(1, 6);
  GenerateCombinations(Enter("94", 0, 2), TestScratchFile);
  const std::size_t count = Records().size();
  EXPECT_EQ(Trimmed(ScreenRowText(6)), "");
  EXPECT_EQ(Trimmed(ScreenRowText(7)),
            "Generování dokončeno, vygenerováno " + std::to_string(count) + " kombinací");
  EXPECT_EQ(Trimmed(ScreenRowText(8)), "92 %");
  EXPECT_EQ(Screen.CursorColumn, 1);
  EXPECT_EQ(Screen.CursorRow, 8);
  EXPECT_EQ(Screen.Cells[6][0].Colour, LightMagenta);
  EXPECT_EQ(Screen.Cells[7][0].Colour, LightRed);
  bool headerWritten = false;
  for (const std::string& text : WrittenTexts)
    headerWritten |= text == Cp852("Probíhá generování všech možných kombinací");
  EXPECT_TRUE(headerWritten);
}

TEST_F(GeneratorTest, BeepsAtOneThousandHertzForATenthOfASecondAndClosesTheFile) {
  GenerateCombinations(Enter("94", 0, 0), TestScratchFile);
  EXPECT_EQ(TonesHeard(), "1000 Hz, 100 ms, off");
  EXPECT_LT(TestScratchFile.Descriptor, 0);
}

// An empty decade range evaluates nothing; the file of an earlier pass is gone.
TEST_F(GeneratorTest, EmptyRangeLeavesAnEmptyFileAndReportsZero) {
  GenerateCombinations(EnterEverything(0, 0), TestScratchFile);
  ASSERT_FALSE(Records().empty());
  SetUpScriptedConsole();
  GenerateCombinations(EnterEverything(1, 0), TestScratchFile);
  EXPECT_EQ(Files.Bytes(TestScratchFileName), "");
  EXPECT_TRUE(ProgressTexts().empty());
  EXPECT_EQ(Trimmed(ScreenRowText(7)), "Generování dokončeno, vygenerováno 0 kombinací");
}

// A later pass starts its file afresh: only its own records are left.
TEST_F(GeneratorTest, EachPassReplacesTheRecordsOfTheLastOne) {
  GenerateCombinations(EnterEverything(0, 0), TestScratchFile);
  GenerateCombinations(Enter("94", 0, 2), TestScratchFile);
  const std::vector<CombinationRecord> records = Records();
  ASSERT_FALSE(records.empty());
  ASSERT_LT(records.size(), 7200u);
  for (const CombinationRecord& r : records) ASSERT_LE(Magnitude(LoadReal6(r.Deviation)), 0.1_x);
}

// "primar" on a full disk: the second accepted record does not fit.
TEST_F(GeneratorTest, FullDiskStopsWithError101) {
  const Entry entry = Enter("94", 0, 2);
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        Files.LimitDisk(48);
        GenerateCombinations(entry, TestScratchFile);
      },
      testing::ExitedWithCode(101), "Runtime error 101 at 0403:[0-9A-F]{4}\\.");
}

}  // namespace
