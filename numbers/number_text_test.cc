#include "numbers/number_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <string>

namespace {

Extended Stored(Extended x) { return LoadReal6(StoreReal6(x)); }

struct FormatCase {
  Extended Value;
  int Width;
  int Decimals;
  const char* Text;
};

template <std::size_t N>
void ExpectFormatted(const FormatCase (&cases)[N]) {
  for (const FormatCase& c : cases)
    EXPECT_EQ(FormatReal(c.Value, c.Width, c.Decimals), c.Text)
        << (double)c.Value << " width " << c.Width << " decimals " << c.Decimals;
}

TEST(FormatReal, Table) {
  const FormatCase cases[] = {
      {Stored(1.2L), 1, 2, "1.20"},
      {Stored(1.2L), 1, 14, "1.20000000000073"},
      // The stored 1.2 lies slightly above 1.2; the 19th digit is a 0.
      {Stored(1.2L), 1, 18, "1.200000000000727600"},
      {Stored(1.2L), 1, 25, "1.200000000000727600"},
      {Stored(0.995L), 1, 2, "0.99"},  // the stored value lies below 0.995
      {0.25L, 1, 1, "0.3"},
      {0.5L, 1, 0, "1"},
      {2.5L, 1, 0, "3"},
      {-0.004L, 1, 2, "-0.00"},
      {0.0L, 1, 2, "0.00"},
      {0.0L, 2, 0, " 0"},
      {100.0L, 2, 0, "100"},
      {-1.5L, 6, 2, " -1.50"},
      {Stored(0.0000012L), 1, 8, "0.00000120"},
  };
  ExpectFormatted(cases);
}

// The values the program writes: summaries, band tables, progress figures, rows.
TEST(FormatReal, ProgramFigures) {
  const FormatCase cases[] = {
      {Stored(12000.0L), 1, 1, "12000.0"},
      {1.0L / 2, 1, 4, "0.5000"},
      {1.0L / 6, 1, 8, "0.16666667"},
      {1.0L / 4, 1, 6, "0.250000"},
      {1.0L, 1, 3, "1.000"},
      {1100.0L / 12.0L, 2, 0, "92"},  // 91.67
      {0.0L, 2, 0, " 0"},
      {100.0L / 12.0L, 2, 0, " 8"},
      {500.0L / 5.0L, 2, 0, "100"},
      {Stored(82000000.0L), 5, 0, "82000000"},
      {Stored(47.0L), 5, 0, "   47"},
      {Stored(4.7L), 5, 1, "  4.7"},
      {Stored(0.0047L), 5, 4, "0.0047"},
      {Stored(-0.00012345L), 1, 8, "-0.00012345"},
      {-1e-12L, 1, 8, "-0.00000000"},
      {Stored(1e-7L), 5, 8, "0.00000010"},
      {9.99999L, 1, 2, "10.00"},  // the carry passes the first digit
      {0.0096L, 1, 2, "0.01"},
      // 1e38 is stored as 99999999999991818610061493230523908096: 18 digits, then zeros.
      {Stored(1e38L), 1, 0, "99999999999991818600000000000000000000"},
  };
  ExpectFormatted(cases);
}

TEST(FormatInteger, SignAndWidth) {
  EXPECT_EQ(FormatInteger(0, 0), "0");
  EXPECT_EQ(FormatInteger(-6, 0), "-6");
  EXPECT_EQ(FormatInteger(0, 4), "   0");
  EXPECT_EQ(FormatInteger(189216, 2), "189216");
  EXPECT_EQ(FormatInteger(-2147483647 - 1, 0), "-2147483648");
}

struct ParseCase {
  const char* Text;
  Extended Value;
  int Position;
};

TEST(ParseReal, Table) {
  const ParseCase cases[] = {
      {"12", 12.0L, 0}, {"1.0100", 1.01L, 0}, {".5", 0.5L, 0}, {"5.", 5.0L, 0},
      {".", 0.0L, 0},   {"1.2.3", 0.0L, 4},   {"", 0.0L, 1},   {"0.000", 0.0L, 0},
      {"12a", 0.0L, 3}, {"007", 7.0L, 0},
  };
  for (const ParseCase& c : cases) {
    int position = -1;
    EXPECT_EQ(ParseReal(c.Text, position), c.Value) << c.Text;
    EXPECT_EQ(position, c.Position) << c.Text;
  }
}

TEST(ParseReal, DecimalFractionsAreOneDivisionOfTheDigitsByAPowerOfTen) {
  int position;
  EXPECT_EQ(ParseReal("1.0100", position), 10100.0L / 10000.0L);
  EXPECT_EQ(ParseReal("0.1000000000", position), 1000000000.0L / 10000000000.0L);
  // 40 digits: accumulated in extended, far beyond the six-byte range but no trap.
  const Extended huge = ParseReal(std::string(40, '9'), position);
  EXPECT_EQ(position, 0);
  EXPECT_FALSE(FitsReal6(huge));
  EXPECT_NEAR(static_cast<double>(huge / 1e40L), 1.0, 1e-15);
}

TEST(RoundToInteger, TiesToEven) {
  const struct {
    Extended Value;
    std::int32_t Result;
  } cases[] = {{0.5L, 0},   {1.5L, 2},     {2.5L, 2},   {-0.5L, 0},
               {-1.5L, -2}, {0.49999L, 0}, {-2.6L, -3}, {2147483647.0L, 2147483647}};
  for (const auto& c : cases) EXPECT_EQ(RoundToInteger(c.Value), c.Result) << (double)c.Value;
  // FormatReal rounds the other way at a tie.
  EXPECT_EQ(FormatReal(2.5L, 1, 0), "3");
}

TEST(RoundToIntegerDeathTest, OutsideThe32BitRangeIsInvalid207) {
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        RoundToInteger(3e9L);
      },
      testing::ExitedWithCode(207), "Runtime error 207 at [0-9A-F]{4}:[0-9A-F]{4}\\.");
}

TEST(PowerOfTen, ExactAtZeroAndCloseElsewhere) {
  EXPECT_EQ(PowerOfTen(0), 1.0L);
  for (std::int16_t n = -13; n <= 13; ++n) {
    const Extended exact = std::pow(10.0L, n);
    EXPECT_LE(std::fabs(PowerOfTen(n) - exact) / exact, 1e-17L) << n;
  }
}

TEST(SquareRoot, CorrectlyRounded) {
  EXPECT_EQ(SquareRoot(4.0L), 2.0L);
  const Extended root2 = SquareRoot(2.0L);
  EXPECT_EQ(root2, std::sqrt(2.0L));
  EXPECT_LT(std::fabs(root2 * root2 - 2.0L), 1e-18L);
}

}  // namespace
