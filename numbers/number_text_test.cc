#include "numbers/number_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <string>

#include "testing/number_support.h"
#include "testing/reference_number_text.h"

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

// --- The fast forms against the plain one ----------------------------------------------

// FormatReal and FormatReal6 against the plain form for one value: every decimals from
// 0 to 18 and the clamped ones beyond, with and without a width.
void ExpectSameAsReference(Real6 stored, const char* what) {
  const Extended x = LoadReal6(stored);
  for (int decimals = -1; decimals <= MostDecimals + 2; ++decimals) {
    for (int width : {0, 5, 40}) {
      const std::string expected = ReferenceFormatReal(x, width, decimals);
      char text[LongestReal6Text + 40];
      const char* end = FormatReal6(text, stored, width, decimals);
      ASSERT_EQ(std::string(text, static_cast<std::size_t>(end - text)), expected)
          << what << " " << Hex(stored) << " width " << width << " decimals " << decimals;
      ASSERT_EQ(FormatReal(x, width, decimals), expected)
          << what << " " << Hex(stored) << " width " << width << " decimals " << decimals;
    }
  }
}

void ExpectSameAsReference(Extended x, const char* what) {
  for (int decimals = 0; decimals <= MostDecimals; ++decimals)
    ASSERT_EQ(FormatReal(x, 1, decimals), ReferenceFormatReal(x, 1, decimals))
        << what << " " << ImageText(x) << " decimals " << decimals;
}

Real6 Negated(Real6 value) {
  value.Bytes[5] ^= Real6SignMask;
  return value;
}

// Every E12 value of every decade a pass can search, and far beyond, both signs.
TEST(FormatRealForms, SameAsThePlainFormForEveryPartValue) {
  for (int decade = -38; decade <= 37; ++decade) {
    for (int i = 1; i <= 12; ++i) {
      const Real6 mantissa = StoreReal6(MantissaTenths[i] / 10.0_x);
      const Real6 part =
          StoreReal6(LoadReal6(mantissa) * PowerOfTen(static_cast<std::int16_t>(decade)));
      ExpectSameAsReference(part, "part value");
      ExpectSameAsReference(Negated(part), "negated part value");
    }
  }
}

// Zero in every spelling the bytes allow, the header's examples, and the edges of a
// six-byte real.
TEST(FormatRealForms, SameAsThePlainFormForCraftedValues) {
  const char* const bytes[] = {
      "00 00 00 00 00 00", "00 00 00 00 00 80", "00 FF FF FF FF FF",  // zeros
      "81 9A 99 99 99 19", "80 CD CC CC CC 0C", "7E 9A 99 99 99 19",  // 1.2, 0.55, 0.15
      "01 00 00 00 00 00", "FF FF FF FF FF 7F", "FF FF FF FF FF FF",  // 2^-128, the largest
      "81 00 00 00 00 00", "84 00 00 00 00 20", "7D CD CC CC CC 4C",  // 1, 10, 0.1
      "8E 00 00 00 80 3B", "80 00 00 00 00 00", "81 00 00 00 00 80",  // 12000, 0.5, -1
  };
  for (const char* b : bytes) ExpectSameAsReference(FromHex(b), "crafted");
  for (Extended x : {1.2_x, 0.995_x, 0.25_x, 0.5_x, 2.5_x, -0.004_x, 0.0_x, -0.0_x, 100.0_x, -1.5_x,
                     0.0000012_x, 9.99999_x, 0.0096_x, 1e38_x, 1e-12_x})
    ExpectSameAsReference(StoreReal6(x), "example");
}

// Six-byte reals of every exponent with random fractions and signs.
TEST(FormatRealForms, SameAsThePlainFormForRandomSixByteReals) {
  std::mt19937_64 random(20261225);
  for (int n = 0; n < 10000; ++n) {
    Real6 value;
    std::uint64_t bits = random();
    for (auto& byte : value.Bytes) {
      byte = static_cast<std::uint8_t>(bits);
      bits >>= 8;
    }
    // Small deviations, as the rows write them, half of the time.
    if (n % 2 == 0) value.Bytes[0] = static_cast<std::uint8_t>(100 + random() % 40);
    ExpectSameAsReference(value, "random");
  }
}

// Extended values with all 64 significand bits: ties at the rounding to an integer and
// at the division by ten, carries into 10^18, the exponents around the exact factors and
// beyond.
TEST(FormatRealForms, SameAsThePlainFormForRandomExtendedValues) {
  std::mt19937_64 random(1225);
  for (int n = 0; n < 30000; ++n) {
    std::uint64_t significand = random() | ImageLeadingBit;
    if (n % 3 == 0) significand &= ~std::uint64_t{0} << (random() % 64);       // short ones
    if (n % 7 == 0) significand |= (std::uint64_t{1} << (random() % 64)) - 1;  // runs of ones
    const int exponent = static_cast<int>(random() % 280) - 140;
    const auto sign = static_cast<std::uint16_t>(n % 5 == 0 ? ImageSignBit : 0);
    const Extended x = ExtendedOfImage(
        {significand, static_cast<std::uint16_t>(sign | (ImageExponentBias + exponent))});
    ExpectSameAsReference(x, "random extended");
  }
  // Far beyond the six-byte range, where the factor is built of many powers; near the
  // bottom of the extended range (and for denormals) the factor 10^(17 - E) overflows.
  for (int exponent : {-4000, 1000, 4000})
    ExpectSameAsReference(
        ExtendedOfImage(
            {ImageLeadingBit | 12345, static_cast<std::uint16_t>(ImageExponentBias + exponent)}),
        "far");
}

// The integers and halves around 10^17 and 10^18, where the first rounding decides
// and the quotient by ten is a tie.
TEST(FormatRealForms, SameAsThePlainFormAroundTheDigitLimits) {
  const Extended limits[] = {1e17_x, 1e18_x, 1e19_x, 2e18_x};
  for (Extended limit : limits) {
    for (int offset = -40; offset <= 40; ++offset) {
      ExpectSameAsReference(limit + offset, "integer");
      ExpectSameAsReference(limit / 4 + offset + 0.5_x, "half");
      ExpectSameAsReference((limit + offset) / 1e10_x, "scaled");
    }
  }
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
