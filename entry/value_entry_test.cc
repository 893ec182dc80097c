#include "entry/value_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "numbers/number_text.h"
#include "platform/code_page.h"
#include "platform/console.h"
#include "testing/scripted_console.h"
#include "testing/test_support.h"

namespace {

// Lines the entry refuses: zero, unreadable, or out of a six-byte real's reach as
// typed, in the base unit or as the band's upper bound.
// clang-format off
const std::string RefusedLines[] = {
    " 12k", "-5", "+5", "abc", "", "0", "0.000", ".", "1.2.3",
    std::string(40, '9'),                       // beyond 1.7e38
    std::string(40, '7'),
    "1" + std::string(33, '0') + "M",           // 34 digits: 1e39 ohms
    std::string(34, '1') + "M",
    "17014" + std::string(34, '0'),             // fits, but its upper bound does not
    "0." + std::string(45, '0') + "1",          // below the smallest six-byte real
};
// clang-format on

// What an accepted entry leaves; the exponent columns are before and after the unit
// letter's shift, the decimals what the report is given.
struct AcceptedCase {
  const char* Line;
  int Digits;
  unsigned char Unit;
  ComponentKind Kind;
  int Exponent;
  int ShiftedExponent;
  int Lowest;
  int Highest;
  int Decimals;
};

// Entry rows: the numeric prefix is the leading digits and full stops; the unit
// letter the first character from "A" to "z" after it; the decades are the exponent
// -+ DigitCount div 2, clamped to -3..7 for resistors and -7..5 for capacitors.
TEST(AcceptInputLine, Entries) {
  const AcceptedCase cases[] = {
      {"12 kOhm", 2, 'k', ComponentKind::Resistor, 1, 4, 3, 5, 0},
      {"1.0100n", 6, 'n', ComponentKind::Capacitor, 0, -3, -6, 0, 7},
      {"0.55", 4, 0, ComponentKind::Resistor, -1, -1, -3, 1, 3},
      {"0.15 J", 4, 'J', ComponentKind::Resistor, -1, -1, -3, 1, 3},
      {"2M2", 1, 'M', ComponentKind::Resistor, 0, 6, 6, 6, 0},       // 2 megaohm, not 2.2
      {"1,5k", 1, 'k', ComponentKind::Resistor, 0, 3, 3, 3, 0},      // the comma ends the prefix
      {"12 mOhm", 2, 'm', ComponentKind::Capacitor, 1, 4, 3, 5, 0},  // 12 millifarad
      {"12 MOhm", 2, 'M', ComponentKind::Resistor, 1, 7, 6, 7, 0},
      {"12 [k]", 2, '[', ComponentKind::Resistor, 1, 1, 0, 2, 0},  // "[" is code 91: plain ohms
      {"12.", 3, 0, ComponentKind::Resistor, 1, 1, 0, 2, 0},
      {".5", 2, 0, ComponentKind::Resistor, -1, -1, -2, 0, 1},
      {"1p", 1, 'p', ComponentKind::Capacitor, 0, -6, -6, -6, 5},
      {"100M", 3, 'M', ComponentKind::Resistor, 2, 8, 7, 7, 0},         // 7..9 clamped
      {"10000M", 5, 'M', ComponentKind::Resistor, 4, 10, 8, 7, 0},      // empty after the clamp
      {"1000000m", 7, 'm', ComponentKind::Capacitor, 6, 9, 6, 5, 0},    // empty after the clamp
      {"0.001", 5, 0, ComponentKind::Resistor, -4, -4, -3, -2, 7},      // -6..-2 raised
      {"0.01p", 4, 'p', ComponentKind::Capacitor, -2, -8, -7, -6, 10},  // -10..-6 raised
      // Exact powers of ten: the stepwise rounding of the normalisation decides.
      {"1", 1, 0, ComponentKind::Resistor, 0, 0, 0, 0, 0},
      {"10", 2, 0, ComponentKind::Resistor, 1, 1, 0, 2, 0},
      {"1000000", 7, 0, ComponentKind::Resistor, 6, 6, 3, 7, 0},
      {"0.01", 4, 0, ComponentKind::Resistor, -2, -2, -3, 0, 4},
      {"0.0001", 6, 0, ComponentKind::Resistor, -5, -5, -3, -2, 9},
      {"0.00001", 7, 0, ComponentKind::Resistor, -5, -5, -3, -2, 10},
      {"1.000000000000000", 17, 0, ComponentKind::Resistor, 0, 0, -3, 7, 15},
      {"1.00000000000000000", 19, 0, ComponentKind::Resistor, 0, 0, -3, 7, 17},
  };
  for (const AcceptedCase& c : cases) {
    SCOPED_TRACE(c.Line);
    const std::optional<Entry> entry = AcceptInputLine(c.Line);
    ASSERT_TRUE(entry);
    const TypedLine line = SplitTypedLine(c.Line);
    EXPECT_EQ(entry->DigitCount, c.Digits);
    EXPECT_EQ(line.UnitLetter, c.Unit);
    EXPECT_EQ(entry->ComponentKind, c.Kind);
    EXPECT_EQ(entry->LowestDecade, c.Lowest);
    EXPECT_EQ(entry->HighestDecade, c.Highest);
    EXPECT_EQ(entry->ReportDecimals, c.Decimals);
    EXPECT_EQ(line.InputLine, std::string(c.Line).substr(0, c.Digits));
    const std::int16_t exponent =
        NormaliseTypedNumber(StoreReal6(ParseReal(line.InputLine).Value)).Exponent;
    EXPECT_EQ(exponent, c.Exponent);
    EXPECT_EQ(exponent + UnitOfLetter(line.UnitLetter).Shift, c.ShiftedExponent);
  }
}

// The value in the base unit, its band and the rest of the entry against values
// worked out by hand.  The stored value lies within rounding of the decimal value;
// each stored bound within a few units in the last place (2^-40 of the value each) of
// the decimal bound worked out from the decimal value.
TEST(AcceptInputLine, ValueInTheBaseUnitAndItsBand) {
  constexpr Extended Rounding = 1e-11_x;
  constexpr Extended BoundRounding = 4 * 0x1p-40_x;
  for (int n = 0; n < WorkedEntryCount; ++n) {
    const WorkedEntry& worked = WorkedEntries[n];
    SCOPED_TRACE(worked.Typed);
    const std::optional<Entry> entry = AcceptInputLine(worked.Typed);
    ASSERT_TRUE(entry);
    const Extended value = LoadReal6(entry->EnteredValue);
    EXPECT_NEAR(static_cast<double>(value / worked.Value), 1.0, static_cast<double>(Rounding));
    EXPECT_NEAR(static_cast<double>(LoadReal6(entry->LowerBound) / worked.Lower), 1.0,
                static_cast<double>(BoundRounding));
    EXPECT_NEAR(static_cast<double>(LoadReal6(entry->UpperBound) / worked.Upper), 1.0,
                static_cast<double>(BoundRounding));
    EXPECT_LT(LoadReal6(entry->LowerBound), value);
    EXPECT_LT(value, LoadReal6(entry->UpperBound));
    EXPECT_EQ(entry->DigitCount, worked.DigitCount);
    EXPECT_EQ(entry->ReportDecimals, worked.ReportDecimals);
    EXPECT_EQ(entry->LowestDecade, worked.LowestDecade);
    EXPECT_EQ(entry->HighestDecade, worked.HighestDecade);
    EXPECT_EQ(entry->ComponentKind, worked.ComponentKind);
  }
}

TEST(AcceptInputLine, RefusesZeroUnreadableAndOutOfReach) {
  for (const std::string& line : RefusedLines) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(AcceptInputLine(line));
  }
}

TEST(AcceptInputLine, ValueUnderflowingInTheBaseUnitGivesAZeroBand) {
  // 0.(33 zeros)1 picofarad is 1e-40 microfarad: stored as 0, so nothing can match.
  const std::optional<Entry> entry = AcceptInputLine("0." + std::string(33, '0') + "1p");
  ASSERT_TRUE(entry);
  EXPECT_EQ(LoadReal6(entry->EnteredValue), 0.0_x);
  EXPECT_EQ(LoadReal6(entry->LowerBound), 0.0_x);
  EXPECT_EQ(LoadReal6(entry->UpperBound), 0.0_x);
}

struct SummaryCase {
  const char* Line;
  const char* Colourless[4];
  int Colour;
};

TEST(WriteSummary, Lines) {
  const SummaryCase cases[] = {
      {"12 kOhm",
       {"Generují se kombinace REZISTORů:", "  povolená odchylka:+- 0.5000 %",
        "  tedy od 11991.51 do 12008.49 Ohmů", "  rozsah hodnot od 10 na 3 do 10 na 5 Ohmů"},
       LightGreen},
      {"1.0100n",
       {"Generují se kombinace KONDENZáTORů:", "  povolená odchylka:+- 0.16666667 %",
        "  tedy od 0.001010 do 0.001010 mikroFarrad",
        "  rozsah hodnot od 10 na -6 do 10 na 0 mikroFarrad"},
       LightBlue},
      {"0.55",
       {"Generují se kombinace REZISTORů:", "  povolená odchylka:+- 0.250000 %",
        "  tedy od 0.5497 do 0.5503 Ohmů", "  rozsah hodnot od 10 na -3 do 10 na 1 Ohmů"},
       LightGreen},
      {"1p",
       {"Generují se kombinace KONDENZáTORů:", "  povolená odchylka:+- 1.000 %",
        "  tedy od 0.0 do 0.0 mikroFarrad", "  rozsah hodnot od 10 na -6 do 10 na -6 mikroFarrad"},
       LightBlue},
      // 12 MOhm: 12e6 * (1 -+ 0.000707107) = 11991514.72 and 12008485.28.
      {"12 MOhm",
       {"Generují se kombinace REZISTORů:", "  povolená odchylka:+- 0.5000 %",
        "  tedy od 11991514.72 do 12008485.28 Ohmů", "  rozsah hodnot od 10 na 6 do 10 na 7 Ohmů"},
       LightGreen},
      // 12.: three characters, 12 * (1 -+ 0.000577350) = 11.993072 and 12.006928.
      {"12.",
       {"Generují se kombinace REZISTORů:", "  povolená odchylka:+- 0.33333 %",
        "  tedy od 11.993 do 12.007 Ohmů", "  rozsah hodnot od 10 na 0 do 10 na 2 Ohmů"},
       LightGreen},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.Line);
    SetUpScriptedConsole();
    const std::optional<Entry> entry = AcceptInputLine(c.Line);
    ASSERT_TRUE(entry);
    MoveCursor(1, 2);
    WriteSummary(*entry);
    for (int line = 0; line < 4; ++line) {
      EXPECT_EQ(Trimmed(ScreenRowText(2 + line)), c.Colourless[line]);
      EXPECT_EQ(Screen.Cells[1 + line][0].Colour, c.Colour);
    }
    EXPECT_EQ(Screen.CursorRow, 6);
    EXPECT_EQ(Screen.CursorColumn, 1);
  }
}

TEST(WriteSummary, EmptyRangeIsShownAsItIs) {
  SetUpScriptedConsole();
  const std::optional<Entry> entry = AcceptInputLine("10000M");
  ASSERT_TRUE(entry);
  WriteSummary(*entry);
  ASSERT_EQ(WrittenTexts.size(), 4u);
  EXPECT_EQ(WrittenTexts[3], Cp852("  rozsah hodnot od 10 na 8 do 10 na 7 Ohmů"));
}

TEST(WriteSummary, TrailingBlanksAre20And30) {
  SetUpScriptedConsole();
  const std::optional<Entry> entry = AcceptInputLine("12 kOhm");
  ASSERT_TRUE(entry);
  WriteSummary(*entry);
  const int texts[4] = {32, 31, 35, 42};  // characters of each line before its blanks
  const int blanks[4] = {20, 20, 30, 20};
  for (int line = 0; line < 4; ++line) {
    const std::string& written = WrittenTexts[static_cast<std::size_t>(line)];
    EXPECT_EQ(static_cast<int>(written.size()), texts[line]) << line;
    const ScreenCell& lastBlank = Screen.Cells[line][texts[line] + blanks[line] - 1];
    EXPECT_EQ(lastBlank.Colour, LightGreen) << line;  // written, not left from the clear
  }
}

// Long prefixes: the tolerance has at most 18 decimals, the bounds from 19 characters on.
TEST(WriteSummary, AtMost18Decimals) {
  const struct {
    const char* Line;
    std::size_t ToleranceDecimals;
    std::size_t BoundDecimals;
  } cases[] = {{"1.000000000000000", 18, 17}, {"1.00000000000000000", 18, 18}};
  for (const auto& c : cases) {
    SetUpScriptedConsole();
    const std::optional<Entry> entry = AcceptInputLine(c.Line);
    ASSERT_TRUE(entry);
    WriteSummary(*entry);
    const std::string tolerance = Trimmed(ScreenRowText(2));
    const std::size_t point = tolerance.find('.');
    EXPECT_EQ(tolerance.size() - point - 1 - 2, c.ToleranceDecimals) << tolerance;
    const std::string band = Trimmed(ScreenRowText(3));
    const std::size_t from = band.find("od ") + 3;
    const std::string lower = band.substr(from, band.find(" do ") - from);
    EXPECT_EQ(lower.size() - lower.find('.') - 1, c.BoundDecimals) << band;
  }
}

class ReadValueAndUnitTest : public testing::Test {
 protected:
  void SetUp() override { SetUpScriptedConsole(); }
};

TEST_F(ReadValueAndUnitTest, AcceptedAtTheFirstAttempt) {
  QueueKeyBytes("12 kOhm\r");
  ReadValueAndUnit();
  EXPECT_EQ(Trimmed(ScreenRowText(1)), "Hodnota a jednotka:          12 kOhm");
  EXPECT_EQ(Screen.Cells[0][0].Colour, LightGrey);
  EXPECT_EQ(Screen.Cells[0][29].Colour, DarkGrey);  // the first echo is dark grey
  EXPECT_EQ(Trimmed(ScreenRowText(2)), "Generují se kombinace REZISTORů:");
  EXPECT_EQ(Trimmed(ScreenRowText(5)), "  rozsah hodnot od 10 na 3 do 10 na 5 Ohmů");
  EXPECT_EQ(Trimmed(ScreenRowText(6)), "");
  EXPECT_EQ(Screen.CursorRow, 6);
  EXPECT_EQ(Screen.TextColour, LightGreen);
}

TEST_F(ReadValueAndUnitTest, EachRefusedEntryIsAskedAgainInTheSamePass) {
  for (const std::string& line : RefusedLines) {
    SCOPED_TRACE(line);
    SetUpScriptedConsole();
    QueueKeyBytes(line + "\r0.55\r");
    const Entry entry = ReadValueAndUnit();
    EXPECT_FALSE(ScriptedKeysLeft());
    EXPECT_EQ(entry.DigitCount, 4);
    EXPECT_EQ(entry.LowestDecade, -3);
    EXPECT_EQ(entry.HighestDecade, 1);
  }
}

TEST_F(ReadValueAndUnitTest, ScreenAfterARefusal) {
  QueueKeyBytes("abc\r1.0100n\r");
  ReadValueAndUnit();
  // The refused "abc" was blanked; the second echo is light grey.
  EXPECT_EQ(Trimmed(ScreenRowText(1)), "Hodnota a jednotka:          1.0100n");
  EXPECT_EQ(Screen.Cells[0][29].Colour, LightGrey);
  EXPECT_EQ(Trimmed(ScreenRowText(2)), "Generují se kombinace KONDENZáTORů:");
  EXPECT_EQ(Trimmed(ScreenRowText(3)), "  povolená odchylka:+- 0.16666667 %");
  // The summary's last line and its blanks cover the red message on row 5.
  EXPECT_EQ(Trimmed(ScreenRowText(5)), "  rozsah hodnot od 10 na -6 do 10 na 0 mikroFarrad");
  EXPECT_EQ(Screen.Cells[4][0].Colour, LightBlue);
}

TEST_F(ReadValueAndUnitTest, RefusalWritesTheMessageAndBlanksOnlyTwentyColumns) {
  QueueKeyBytes(std::string(60, '0') + "\r5\r");
  ReadValueAndUnit();
  const std::string message = Cp852("Chybně zadaná hodnota, opakujte zadání");
  EXPECT_EQ(std::count(WrittenTexts.begin(), WrittenTexts.end(), message), 1);
  // Columns 30 to 49 were blanked for the second attempt; the end of the refused entry
  // beyond column 49 stays.
  EXPECT_EQ(Trimmed(ScreenRowText(1)).substr(0, 30), "Hodnota a jednotka:          5");
  EXPECT_EQ(ScreenRowText(1).substr(30, 19), std::string(19, ' '));
  EXPECT_EQ(ScreenRowText(1).substr(49), std::string(31, '0'));
}

}  // namespace
