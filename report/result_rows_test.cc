#include "report/result_rows.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/report_test_fixture.h"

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
  for (const auto& c : cases)
    EXPECT_EQ(CellSeparator(static_cast<SeparatorKind>(c.Kind)), c.Text) << "kind " << c.Kind;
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

class WriteResultRowTest : public ReportTest {};

// The row reaches the page as its text, nothing before or after it.
TEST_F(WriteResultRowTest, WritesTheRowsTextToThePage) {
  const CombinationRecord record = Row(3, {120.0_x, 2}, {180.0_x, 2}, {22.0_x, 1}, 0.0_x);
  CreateTextFile(ReportFile);
  WriteResultRow(ReportFile, record, ComponentKind::Resistor, false);
  CloseTextFile(ReportFile);
  EXPECT_EQ(Files.Bytes(ReportFileName), ResultRowText(record, ComponentKind::Resistor, false));
  EXPECT_TRUE(Files.Bytes(ReportFileName).starts_with(RedRow + "(3)"));
}

}  // namespace
