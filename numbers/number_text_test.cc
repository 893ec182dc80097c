#include "numbers/number_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "testing/number_support.h"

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
      {Stored(1.2_x), 1, 2, "1.20"},
      {Stored(1.2_x), 1, 14, "1.20000000000073"},
      // The stored 1.2 lies slightly above 1.2; the 19th digit is a 0.
      {Stored(1.2_x), 1, 18, "1.200000000000727600"},
      {Stored(1.2_x), 1, 25, "1.200000000000727600"},
      {Stored(0.995_x), 1, 2, "0.99"},  // the stored value lies below 0.995
      {0.25_x, 1, 1, "0.3"},
      {0.5_x, 1, 0, "1"},
      {2.5_x, 1, 0, "3"},
      {-0.004_x, 1, 2, "-0.00"},
      {0.0_x, 1, 2, "0.00"},
      {0.0_x, 2, 0, " 0"},
      {100.0_x, 2, 0, "100"},
      {-1.5_x, 6, 2, " -1.50"},
      {Stored(0.0000012_x), 1, 8, "0.00000120"},
  };
  ExpectFormatted(cases);
}

// The values the program writes: summaries, band tables, progress figures, rows.
TEST(FormatReal, ProgramFigures) {
  const FormatCase cases[] = {
      {Stored(12000.0_x), 1, 1, "12000.0"},
      {1.0_x / 2, 1, 4, "0.5000"},
      {1.0_x / 6, 1, 8, "0.16666667"},
      {1.0_x / 4, 1, 6, "0.250000"},
      {1.0_x, 1, 3, "1.000"},
      {1100.0_x / 12.0_x, 2, 0, "92"},  // 91.67
      {0.0_x, 2, 0, " 0"},
      {100.0_x / 12.0_x, 2, 0, " 8"},
      {500.0_x / 5.0_x, 2, 0, "100"},
      {Stored(82000000.0_x), 5, 0, "82000000"},
      {Stored(47.0_x), 5, 0, "   47"},
      {Stored(4.7_x), 5, 1, "  4.7"},
      {Stored(0.0047_x), 5, 4, "0.0047"},
      {Stored(-0.00012345_x), 1, 8, "-0.00012345"},
      {-1e-12_x, 1, 8, "-0.00000000"},
      {Stored(1e-7_x), 5, 8, "0.00000010"},
      {9.99999_x, 1, 2, "10.00"},  // the carry passes the first digit
      {0.0096_x, 1, 2, "0.01"},
      // 1e38 is stored as 99999999999991818610061493230523908096: 18 digits, then zeros.
      {Stored(1e38_x), 1, 0, "99999999999991818600000000000000000000"},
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
      {"12", 12.0_x, 0}, {"1.0100", 1.01_x, 0}, {".5", 0.5_x, 0}, {"5.", 5.0_x, 0},
      {".", 0.0_x, 0},   {"1.2.3", 0.0_x, 4},   {"", 0.0_x, 1},   {"0.000", 0.0_x, 0},
      {"12a", 0.0_x, 3}, {"007", 7.0_x, 0},
  };
  for (const ParseCase& c : cases) {
    const ParsedReal parsed = ParseReal(c.Text);
    EXPECT_EQ(parsed.Value, c.Value) << c.Text;
    EXPECT_EQ(parsed.ErrorPosition, c.Position) << c.Text;
  }
}

TEST(ParseReal, DecimalFractionsAreOneDivisionOfTheDigitsByAPowerOfTen) {
  EXPECT_EQ(ParseReal("1.0100").Value, 10100.0_x / 10000.0_x);
  EXPECT_EQ(ParseReal("0.1000000000").Value, 1000000000.0_x / 10000000000.0_x);
  // 40 digits: accumulated in extended, far beyond the six-byte range but no trap.
  const ParsedReal parsed = ParseReal(std::string(40, '9'));
  const Extended huge = parsed.Value;
  EXPECT_EQ(parsed.ErrorPosition, 0);
  EXPECT_FALSE(FitsReal6(huge));
  EXPECT_NEAR(static_cast<double>(huge / 1e40_x), 1.0, 1e-15);
}

TEST(RoundToInteger, TiesToEven) {
  const struct {
    Extended Value;
    std::int32_t Result;
  } cases[] = {{0.5_x, 0},   {1.5_x, 2},     {2.5_x, 2},   {-0.5_x, 0},
               {-1.5_x, -2}, {0.49999_x, 0}, {-2.6_x, -3}, {2147483647.0_x, 2147483647}};
  for (const auto& c : cases) EXPECT_EQ(RoundToInteger(c.Value), c.Result) << (double)c.Value;
  // FormatReal rounds the other way at a tie.
  EXPECT_EQ(FormatReal(2.5_x, 1, 0), "3");
}

TEST(RoundToIntegerDeathTest, OutsideThe32BitRangeIsInvalid207) {
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        RoundToInteger(3e9_x);
      },
      testing::ExitedWithCode(207), "Runtime error 207 at [0-9A-F]{4}:[0-9A-F]{4}\\.");
}

TEST(PowerOfTen, ExactAtZeroAndCloseElsewhere) {
  EXPECT_EQ(PowerOfTen(0), 1.0_x);
  for (std::int16_t n = -13; n <= 13; ++n) {
    // 10^|n| is exact; its reciprocal is within 2^-64 of 10^n.
    const auto power = static_cast<std::int64_t>(WidePowerOfTen(n < 0 ? -n : n));
    const Extended exact = n < 0 ? 1 / static_cast<Extended>(power) : static_cast<Extended>(power);
    EXPECT_LE(Magnitude(PowerOfTen(n) - exact) / exact, 1e-17_x) << n;
  }
}

TEST(SquareRoot, CorrectlyRounded) {
  EXPECT_EQ(SquareRoot(4.0_x), 2.0_x);
  const Extended root2 = SquareRoot(2.0_x);
  // sqrt 2 = 1.6A09E667F3BCC908 B2F... in hex: the next bits are below half.
  EXPECT_EQ(root2, 0xB504F333F9DE6484p-63_x);
  EXPECT_LT(Magnitude(root2 * root2 - 2.0_x), 1e-18_x);
}

}  // namespace
