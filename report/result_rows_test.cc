#include "report/result_rows.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "numbers/number_text.h"
#include "search/e12_series.h"
#include "testing/reference_result_rows.h"
#include "testing/report_test_fixture.h"
#include "testing/result_row_text.h"

namespace {

std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text += piece;
  return text;
}

TEST(CellSeparatorTest, GivesEachKindsTextExactly) {
  const struct {
    int Kind;
    std::string_view Text;
  } cases[] = {
      {0, S0},
      {1, S1},
      {2, S2},
      {3, S3},
      {4, S4},  // the second reference keeps its missing semicolon
      {5, S5},
      // No other kind is asked for; these give nothing rather than some other piece,
      // and the row start depends on the record (RowStart).
      {-1, ""},
      {6, ""},
      {8, ""},
      {9, ""},
      {10, ""},
  };
  std::size_t longest = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(CellSeparator(static_cast<SeparatorKind>(c.Kind)), c.Text) << "kind " << c.Kind;
    longest = std::max(longest, CellSeparator(static_cast<SeparatorKind>(c.Kind)).size());
  }
  // The room of a row is reckoned with it (result_rows.cc).
  EXPECT_EQ(longest, LongestCellSeparator);
}

TEST(CellSeparatorTest, RowStartIsRedWhenTheDeviationRoundsToZeroAtTheFifthDecimal) {
  const struct {
    Extended Deviation;
    bool NoRowsYet;
    std::string_view Start;
  } cases[] = {
      {0.0_x, false, RedRow},
      {0.0_x, true, PlainRow},       // before the first record of a section nothing is red
      {0.00001_x, false, PlainRow},  // 1 after scaling
      {0.000004_x, false, RedRow},   // 0.4 rounds to 0
      {-0.000004_x, false, RedRow},
      {0.000006_x, false, PlainRow},  // 0.6 rounds to 1
      {-0.000006_x, false, PlainRow},
      {-0.00012345_x, false, PlainRow},
  };
  for (const auto& c : cases) {
    CombinationRecord record{};
    record.Deviation = StoreReal6(c.Deviation);
    EXPECT_EQ(RowStart(record, c.NoRowsYet), c.Start)
        << "deviation " << static_cast<double>(c.Deviation) << " noRowsYet " << c.NoRowsYet;
  }
}

TEST(DecimalsForDecadeTest, ShowsBothDigitsOfTheMantissa) {
  const struct {
    std::int16_t Decade;
    std::int16_t Decimals;
  } cases[] = {{7, 0}, {2, 0}, {1, 0}, {0, 1}, {-1, 2}, {-3, 4}, {-7, 8}};
  for (const auto& c : cases) EXPECT_EQ(DecimalsForDecade(c.Decade), c.Decimals) << c.Decade;
}

// The row keeps the part value texts in slots with room for LongestPartValueText
// characters: every E12 value of every table decade, as the row writes it, is at most
// that long, and the longest is exactly that long.
TEST(DecimalsForDecadeTest, TheLongestPartValueTextOfASearchIsAsLongAsStated) {
  std::size_t longest = 0;
  for (int decade = LowestTableDecade; decade <= HighestTableDecade; ++decade) {
    for (int index = 1; index <= E12Count; ++index) {
      const auto d = static_cast<std::int16_t>(decade);
      char text[LongestReal6Text];
      const char* end =
          FormatReal6(text, FormPartValue(E12Series[index], d), 5, DecimalsForDecade(d));
      const auto length = static_cast<std::size_t>(end - text);
      EXPECT_LE(length, LongestPartValueText) << std::string(text, length);
      longest = std::max(longest, length);
    }
  }
  EXPECT_EQ(longest, LongestPartValueText);
}

std::string RowFor(ComponentKind kind, const CombinationRecord& record) {
  return ResultRowText(record, kind, false);
}

// Every layout, with the parts 12, 82 and 47 (decade 1, so "   12" and so on) and
// the deviation 0.01 %.  Two-part rows get the placeholder 1.0 at decade 5 as X3,
// which must not show.  A capacitor's topology is drawn as its dual connection.
TEST(ResultRowTest, DrawsTheConnectionOfEachTopologyForEachKind) {
  const struct {
    ComponentKind Kind;
    int Topology;
    std::string Connection;  // from cell 2 to the opening of cell 9
  } cases[] = {
      {ComponentKind::Resistor, 0, Join({S0, "   12", S1, "   82", S0, S0})},
      {ComponentKind::Resistor, 1, Join({S0, "   12", S2, "   82", S0, S0})},
      {ComponentKind::Resistor, 2, Join({S0, "   12", S1, "   82", S1, "   47", S0})},
      {ComponentKind::Resistor, 3, Join({S5, "   12", S2, "   82", S3, "   47", S0})},
      {ComponentKind::Resistor, 4, Join({S5, "   12", S1, "   82", S4, "   47", S0})},
      {ComponentKind::Resistor, 5, Join({S0, "   12", S2, "   82", S2, "   47", S0})},
      {ComponentKind::Capacitor, 0, Join({S0, "   12", S2, "   82", S0, S0})},
      {ComponentKind::Capacitor, 1, Join({S0, "   12", S1, "   82", S0, S0})},
      {ComponentKind::Capacitor, 2, Join({S0, "   12", S2, "   82", S2, "   47", S0})},
      {ComponentKind::Capacitor, 3, Join({S5, "   12", S1, "   82", S4, "   47", S0})},
      {ComponentKind::Capacitor, 4, Join({S5, "   12", S2, "   82", S3, "   47", S0})},
      {ComponentKind::Capacitor, 5, Join({S0, "   12", S1, "   82", S1, "   47", S0})},
  };
  for (const auto& c : cases) {
    const Part third = c.Topology <= 1 ? Part{1.0_x, 5} : Part{47.0_x, 1};
    const CombinationRecord record = Row(c.Topology, {12.0_x, 1}, {82.0_x, 1}, third, 0.01_x);
    const std::string expected =
        Join({PlainRow, "(", std::to_string(c.Topology), ")", c.Connection, "0.01000000%\r\n"});
    EXPECT_EQ(RowFor(c.Kind, record), expected)
        << (c.Kind == ComponentKind::Resistor ? "resistor" : "capacitor") << " topology "
        << c.Topology;
  }
}

TEST(ResultRowTest, WritesPartValuesWithTheDecimalsOfTheirDecade) {
  const struct {
    Part Value;
    std::string_view Text;
  } cases[] = {
      {{47.0_x, 1}, "   47"},  // no decimals, no point, right-aligned in five
      {{4.7_x, 0}, "  4.7"},           {{0.47_x, -1}, " 0.47"},
      {{0.0047_x, -3}, "0.0047"},       // six characters, wider than five
      {{82000000.0_x, 7}, "82000000"},  // written in full
  };
  for (const auto& c : cases) {
    const CombinationRecord record = Row(0, c.Value, {10.0_x, 1}, {1.0_x, 5}, 0.01_x);
    EXPECT_EQ(RowFor(ComponentKind::Resistor, record),
              Join({PlainRow, "(0)", S0, c.Text, S1, "   10", S0, S0, "0.01000000%\r\n"}))
        << c.Text;
  }
}

TEST(ResultRowTest, WritesTheDeviationWithEightDecimalsAndItsSign) {
  const struct {
    Extended Deviation;
    std::string_view Start;
    std::string_view Text;
  } cases[] = {
      {0.0_x, RedRow, "0.00000000%"},
      {0.00001_x, PlainRow, "0.00001000%"},
      {-0.00012345_x, PlainRow, "-0.00012345%"},
      {-0.000000001_x, RedRow, "-0.00000000%"},  // too small to show, but the sign stays
      {0.0707_x, PlainRow, "0.07070000%"},
  };
  for (const auto& c : cases) {
    const CombinationRecord record = Row(0, {12.0_x, 1}, {82.0_x, 1}, {1.0_x, 5}, c.Deviation);
    EXPECT_EQ(RowFor(ComponentKind::Resistor, record),
              Join({c.Start, "(0)", S0, "   12", S1, "   82", S0, S0, c.Text, "\r\n"}))
        << c.Text;
  }
}

TEST(ResultRowTest, WritesNothingForARowKeyOutsideTheLayouts) {
  const struct {
    ComponentKind Kind;
    int Topology;
  } cases[] = {{ComponentKind::Resistor, 12},
               {ComponentKind::Capacitor, 6},
               {static_cast<ComponentKind>(2), 0}};  // keys 12, 12 and 12
  for (const auto& c : cases) {
    const CombinationRecord record = Row(c.Topology, {12.0_x, 1}, {82.0_x, 1}, {47.0_x, 1}, 0.0_x);
    EXPECT_EQ(RowFor(c.Kind, record), "") << static_cast<int>(c.Kind) << " " << c.Topology;
  }
}

// --- The row text against its plain form -------------------------------------------

constexpr ComponentKind Kinds[] = {ComponentKind::Resistor, ComponentKind::Capacitor,
                                   static_cast<ComponentKind>(2), static_cast<ComponentKind>(255)};

// The row of `record` for every kind, red allowed or not, as the plain form writes it;
// counts the red rows among them.
void ExpectSameAsReference(const CombinationRecord& record, const char* what, int& redRows) {
  for (ComponentKind kind : Kinds) {
    for (bool noRowsYet : {false, true}) {
      const std::string expected = ReferenceResultRowText(record, kind, noRowsYet);
      ASSERT_EQ(ResultRowText(record, kind, noRowsYet), expected)
          << what << ": kind " << static_cast<int>(kind) << " topology " << record.Topology
          << " X1 " << Hex(record.X1) << " X2 " << Hex(record.X2) << " X3 " << Hex(record.X3)
          << " deviation " << Hex(record.Deviation) << " decades " << record.Decade1 << " "
          << record.Decade2 << " " << record.Decade3;
      redRows += expected.starts_with(RedRow);
    }
  }
}

// Deviations the rows meet: zero, around the red limit of 0.000005 per cent, the band's
// widths, and any bytes below 16384 per cent (beyond it the red test's rounding to a
// 32-bit integer is out of range).
Real6 RandomDeviation(std::mt19937_64& random) {
  Real6 deviation = Real6OfBits(random());
  switch (random() % 4) {
    case 0:
      return StoreReal6((static_cast<int>(random() % 2001) - 1000) * 1e-8_x);
    case 1:
      deviation.Bytes[0] = static_cast<std::uint8_t>(105 + random() % 10);  // 1e-7 to 1e-4
      return deviation;
    case 2:
      deviation.Bytes[0] = static_cast<std::uint8_t>(random() % 143);
      return deviation;
    default:
      return StoreReal6((static_cast<int>(random() % 60001) - 30000) * 1e-6_x);
  }
}

// Part values as the search forms them, half of them, and any bytes and decades.
void RandomPart(std::mt19937_64& random, Real6& value, std::int16_t& decade) {
  decade = static_cast<std::int16_t>(static_cast<int>(random() % 41) - 20);
  if (random() % 2 == 0) {
    decade = static_cast<std::int16_t>(LowestTableDecade + random() % 15);
    value = FormPartValue(E12Series[1 + random() % 12], decade);
  } else {
    value = Real6OfBits(random());
  }
}

TEST(ResultRowAgreementTest, OnRandomRecords) {
  std::mt19937_64 random(20261225);
  int redRows = 0;
  for (int n = 0; n < 20000; ++n) {
    CombinationRecord record{};
    record.Topology = static_cast<std::uint16_t>(n % 50 == 0 ? random() : random() % 14);
    RandomPart(random, record.X1, record.Decade1);
    RandomPart(random, record.X2, record.Decade2);
    RandomPart(random, record.X3, record.Decade3);
    record.Deviation = RandomDeviation(random);
    ExpectSameAsReference(record, "random", redRows);
  }
  // Both row starts came up.
  EXPECT_GT(redRows, 1000);
  EXPECT_LT(redRows, 20000 * 4);
}

// Every part value of every decade in each place, and the deviations at the red limit.
TEST(ResultRowAgreementTest, OnCraftedRecords) {
  int redRows = 0;
  for (int decade = LowestTableDecade; decade <= HighestTableDecade; ++decade) {
    for (int i = 1; i <= 12; ++i) {
      const auto d = static_cast<std::int16_t>(decade);
      const auto opposite = static_cast<std::int16_t>(-decade);
      const Real6 part = FormPartValue(E12Series[i], d);
      const Real6 other = FormPartValue(E12Series[13 - i], opposite);
      for (std::uint16_t topology = 0; topology < 12; ++topology) {
        CombinationRecord record{topology, part, other, part, StoreReal6(0.01_x), d, opposite, d};
        ExpectSameAsReference(record, "part values", redRows);
      }
    }
  }
  const Extended deviations[] = {0.0_x,          0.000005_x, -0.000005_x,   0.0000050001_x,
                                 0.0000049999_x, 0.00001_x,  -0.00012345_x, -1e-12_x,
                                 1.99999_x,      2.0_x,      -2.0_x,        16383.0_x,
                                 -16383.0_x,     0.0707_x,   3e-38_x};
  for (Extended deviation : deviations) {
    const CombinationRecord record = Row(2, {12.0_x, 1}, {82.0_x, 1}, {4.7_x, 0}, deviation);
    ExpectSameAsReference(record, "deviation", redRows);
  }
  CombinationRecord zero{};
  zero.Deviation = FromHex("00 12 34 56 78 9A");  // byte 0 zero: the value is zero
  ExpectSameAsReference(zero, "zero bytes", redRows);
  EXPECT_GT(redRows, 0);
}

// The rows of the searches' own files.
class ResultRowSearchTest : public ReportTest {};

TEST_F(ResultRowSearchTest, SameAsThePlainFormOnTheSearchesOwnFiles) {
  int redRows = 0;
  for (const char* typed : {"94", "12 kOhm", "0.55", "1.0100n"}) {
    const std::optional<Entry> entry = AcceptInputLine(typed);
    ASSERT_TRUE(entry) << typed;
    GenerateCombinations(*entry, TestScratchFile);
    OpenRecordFile(TestScratchFile);
    const std::int32_t count = RecordCount(TestScratchFile);
    ASSERT_GT(count, 0) << typed;
    CombinationRecord record;
    for (std::int32_t i = 0; i < count; ++i) {
      ReadCombinationRecord(TestScratchFile, record);
      ExpectSameAsReference(record, typed, redRows);
    }
    CloseRecordFile(TestScratchFile);
  }
  EXPECT_GT(redRows, 0);
}

// The red test's rounding and a decade's decimals keep their checks: a deviation beyond
// the 32-bit range after scaling is an invalid operation, a decade of -32768 an overflow.
TEST(ResultRowDeathTest, KeepsTheChecksOfTheRedTestAndTheDecimals) {
  const struct {
    CombinationRecord Record;
    int Code;
  } cases[] = {
      {Row(0, {12.0_x, 1}, {82.0_x, 1}, {1.0_x, 5}, 21475.0_x), 207},
      {Row(0, {12.0_x, 1}, {82.0_x, 1}, {1.0_x, 5}, -1e30_x), 207},
      {Row(0, {12.0_x, -32768}, {82.0_x, 1}, {1.0_x, 5}, 0.01_x), 215},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          ResultRowText(c.Record, ComponentKind::Resistor, false);
        },
        testing::ExitedWithCode(c.Code), "Runtime error");
  }
}

class WriteResultRowTest : public ReportTest {};

// The row reaches the page as its text, nothing before or after it.
TEST_F(WriteResultRowTest, WritesTheRowsTextToThePage) {
  const CombinationRecord record = Row(3, {120.0_x, 2}, {180.0_x, 2}, {22.0_x, 1}, 0.0_x);
  CreateTextFile(TestReportFile);
  WriteResultRow(TestReportFile, record, ComponentKind::Resistor, false);
  CloseTextFile(TestReportFile);
  EXPECT_EQ(Files.Bytes(TestReportFileName), ResultRowText(record, ComponentKind::Resistor, false));
  EXPECT_TRUE(Files.Bytes(TestReportFileName).starts_with(RedRow + "(3)"));
}

}  // namespace
