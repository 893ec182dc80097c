#include "numbers/real6.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "numbers/run_time_error.h"
#include "testing/number_support.h"
#include "testing/reference_real6.h"

namespace {

// An extended value built from its parts: significand (leading bit included) * 2^(exponent-63).
Extended FromBits(std::uint64_t significand, int exponent, bool negative = false) {
  Extended x = ScaleByPowerOfTwo(static_cast<Extended>(significand), exponent - 63);
  return negative ? -x : x;
}

// Bytes 0 to 5 as the scratch file and memory hold them; `Exact` where the decimal
// value has a six-byte form of its own.
struct StoredBytes {
  Extended Value;
  const char* Bytes;
  bool Exact;
};

// clang-format off
const StoredBytes KnownValues[] = {
    {1.0_x,     "81 00 00 00 00 00", true},  {-1.0_x,  "81 00 00 00 00 80", true},
    {0.5_x,     "80 00 00 00 00 00", true},  {10.0_x,  "84 00 00 00 00 20", true},
    {1.2_x,     "81 9A 99 99 99 19", false}, {0.1_x,   "7D CD CC CC CC 4C", false},
    {12000.0_x, "8E 00 00 00 80 3B", true},  {0.55_x,  "80 CD CC CC CC 0C", false},
    {0.15_x,    "7E 9A 99 99 99 19", false}, {0.0_x,   "00 00 00 00 00 00", true},
    {-0.0_x,    "00 00 00 00 00 00", true},
};
// clang-format on

TEST(StoreReal6, KnownValues) {
  for (const StoredBytes& c : KnownValues)
    EXPECT_EQ(Hex(StoreReal6(c.Value)), c.Bytes) << (double)c.Value;
}

// Loading gives the stored value exactly: the decimal value itself where it is exact,
// and in every case a value that stores back to the same bytes.
TEST(StoreReal6, LoadGivesBackTheStoredValueExactly) {
  for (const StoredBytes& c : KnownValues) {
    SCOPED_TRACE(c.Bytes);
    const Extended loaded = LoadReal6(FromHex(c.Bytes));
    if (c.Exact) {
      EXPECT_EQ(loaded, c.Value);
    }
    EXPECT_EQ(Hex(StoreReal6(loaded)), c.Bytes);
  }
  // 1.2 as stored: 1 + 0x199999999A / 2^39, a little above 1.2.
  EXPECT_EQ(LoadReal6(FromHex("81 9A 99 99 99 19")),
            1.0_x + static_cast<Extended>(0x199999999AULL) / 549755813888.0_x);
}

TEST(StoreReal6, ZeroExponentLoadsAsZeroWhateverElse) {
  EXPECT_EQ(LoadReal6(FromHex("00 FF 12 34 56 FF")), 0.0_x);
  EXPECT_TRUE(SameReal6(FromHex("00 FF 12 34 56 FF"), FromHex("00 00 00 00 00 00")));
  EXPECT_FALSE(SameReal6(FromHex("81 00 00 00 00 00"), FromHex("81 00 00 00 00 80")));
}

// Bit 23 of the significand decides; the bits below it do not matter.
TEST(StoreReal6, RoundingOfTheTop40Bits) {
  const std::uint64_t one = 1ULL << 63;
  struct Case {
    const char* What;
    std::uint64_t Significand;
    const char* Bytes;
  } cases[] = {
      {"bit 23 clear, all below set", one | 0x7FFFFF, "81 00 00 00 00 00"},
      {"bit 23 set alone (a tie) rounds away", one | 0x800000, "81 01 00 00 00 00"},
      {"bit 23 set with lower bits", one | 0xFFFFFF, "81 01 00 00 00 00"},
      {"bit 24 set, bit 23 clear", one | 0x1000000, "81 01 00 00 00 00"},
      {"carry out of the 40 bits", ~0ULL, "82 00 00 00 00 00"},
      {"largest below the carry", ~0ULL ^ 0x800000, "81 FF FF FF FF 7F"},
  };
  for (const Case& c : cases) {
    const Real6 positive = StoreReal6(FromBits(c.Significand, 0));
    EXPECT_EQ(Hex(positive), c.Bytes) << c.What;
    // Ties go away from zero for negative values too: only the sign bit differs.
    Real6 negative = StoreReal6(-FromBits(c.Significand, 0));
    EXPECT_EQ(negative.Bytes[5], positive.Bytes[5] | 0x80) << c.What;
    negative.Bytes[5] = positive.Bytes[5];
    EXPECT_EQ(Hex(negative), c.Bytes) << c.What;
  }
}

TEST(StoreReal6, SmallestAndLargestMagnitudes) {
  const Extended smallest = ScaleByPowerOfTwo(1.0_x, -128);
  EXPECT_EQ(Hex(StoreReal6(smallest)), "01 00 00 00 00 00");
  EXPECT_EQ(LoadReal6(StoreReal6(smallest)), smallest);
  // Just below 2^-128 is an underflow to zero, even where rounding would reach it.
  EXPECT_EQ(Hex(StoreReal6(FromBits(~0ULL, -129))), "00 00 00 00 00 00");
  EXPECT_EQ(Hex(StoreReal6(-ScaleByPowerOfTwo(1.0_x, -140))), "00 00 00 00 00 00");
  const Extended largest = FromBits(~0ULL << 24, 126);
  EXPECT_EQ(Hex(StoreReal6(largest)), "FF FF FF FF FF 7F");
  EXPECT_EQ(LoadReal6(StoreReal6(largest)), largest);
  EXPECT_TRUE(FitsReal6(largest));
  EXPECT_TRUE(FitsReal6(FromBits(~0ULL ^ 0x800000, 126)));
  EXPECT_FALSE(FitsReal6(FromBits(~0ULL, 126)));  // rounds up to 2^127
  EXPECT_FALSE(FitsReal6(ScaleByPowerOfTwo(1.0_x, 127)));
  EXPECT_FALSE(FitsReal6(-ScaleByPowerOfTwo(1.0_x, 200)));
  EXPECT_FALSE(FitsReal6(ExtendedOfImage({ImageLeadingBit, ImageExponentMask})));
  EXPECT_TRUE(FitsReal6(ScaleByPowerOfTwo(1.0_x, -200)));
}

TEST(StoreReal6DeathTest, ValueRoundingUpTo2To127IsOverflow205) {
  const struct {
    const char* What;
    Extended Value;
  } overflows[] = {
      {"rounding up to 2^127", FromBits(~0ULL, 126)},
      {"-2^127", -ScaleByPowerOfTwo(1.0_x, 127)},
  };
  for (const auto& overflow : overflows) {
    SCOPED_TRACE(overflow.What);
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          StoreReal6(overflow.Value);
        },
        testing::ExitedWithCode(205), "Runtime error 205 at [0-9A-F]{4}:[0-9A-F]{4}\\.\n");
  }
}

TEST(StoreReal6, EqualStoredFormsCompareEqualThoughExtendedDiffered) {
  const Extended a = FromBits((1ULL << 63) | 0x800000, 3);
  const Extended b = FromBits((1ULL << 63) | 0xFFFFFF, 3);
  ASSERT_NE(a, b);
  EXPECT_TRUE(SameReal6(StoreReal6(a), StoreReal6(b)));
  EXPECT_EQ(LoadReal6(StoreReal6(a)), LoadReal6(StoreReal6(b)));
}

// --- The conversions against their plain byte-by-byte form -------------------------

Extended FromMemoryImage(std::uint64_t significand, std::uint16_t signAndExponent) {
  return ExtendedOfImage({significand, signAndExponent});
}

// Both forms agree on whether x fits, and where it does, on every stored byte.
void ExpectStoredAlike(Extended x) {
  const bool fits = ReferenceFitsReal6(x);
  ASSERT_EQ(FitsReal6(x), fits) << ImageText(x);
  if (!fits) return;
  const Real6 fast = StoreReal6(x);
  const Real6 plain = ReferenceStoreReal6(x);
  ASSERT_EQ(std::memcmp(fast.Bytes, plain.Bytes, 6), 0)
      << ImageText(x) << ": " << Hex(fast) << " against " << Hex(plain);
}

TEST(Real6Conversions, LoadMatchesThePlainFormOnRandomBitPatterns) {
  std::mt19937_64 random(20240611);
  for (int n = 0; n < 2'000'000; ++n) {
    const Real6 stored = Real6OfBits(random());
    // Bit for bit, so that a zero loaded with a sign would show.
    ASSERT_TRUE(SameExtended(LoadReal6(stored), ReferenceLoadReal6(stored))) << Hex(stored);
  }
}

// The bytes compared one by one, every zero equal to every zero: against pairs that
// differ in one bit of any byte, or not at all, zeros among them.
TEST(Real6Conversions, SameReal6ComparesAllSixBytes) {
  std::mt19937_64 random(20000229);
  for (int n = 0; n < 200'000; ++n) {
    Real6 a = Real6OfBits(random()), b;
    if (n % 8 == 0) a.Bytes[0] = 0;
    b = a;
    const int flipped = static_cast<int>(random() % 56);
    if (flipped < 48) b.Bytes[flipped / 8] ^= static_cast<std::uint8_t>(1 << (flipped % 8));
    const bool plain = a.Bytes[0] == 0 || b.Bytes[0] == 0
                           ? a.Bytes[0] == b.Bytes[0]
                           : std::memcmp(a.Bytes, b.Bytes, sizeof a.Bytes) == 0;
    ASSERT_EQ(SameReal6(a, b), plain) << Hex(a) << " against " << Hex(b);
  }
}

// The signed 40-bit significand times 2^(e - 168), the arithmetic that built the
// value before the image was assembled directly: the same bits for every exponent
// byte, both signs and the fractions at the ends and in between.
TEST(Real6Conversions, LoadMatchesTheProductOfSignificandAndScale) {
  std::mt19937_64 random(19990101);
  const std::uint64_t fractionMask = (std::uint64_t{1} << 39) - 1;
  for (unsigned exponent = 1; exponent <= 255; ++exponent)
    for (int draw = 0; draw < 200; ++draw) {
      const std::uint64_t fraction = draw == 0   ? 0
                                     : draw == 1 ? fractionMask
                                     : draw == 2 ? 1
                                                 : random() & fractionMask;
      for (const bool negative : {false, true}) {
        const Real6 stored =
            Real6OfBits(exponent | (fraction << 8) | (std::uint64_t{negative} << 47));
        const auto significand = static_cast<std::int64_t>(fraction | (std::uint64_t{1} << 39));
        const Extended product = static_cast<Extended>(negative ? -significand : significand) *
                                 ScaleByPowerOfTwo(1.0_x, static_cast<int>(exponent) - 168);
        ASSERT_TRUE(SameExtended(LoadReal6(stored), product)) << Hex(stored);
      }
    }
}

// Exponents spread over the whole extended range, and packed around the six-byte
// range where the rounding and the limits lie.
TEST(Real6Conversions, StoreMatchesThePlainFormOnRandomBitPatterns) {
  std::mt19937_64 random(19620407);
  std::uniform_int_distribution<int> nearRange(16383 - 140, 16383 + 140);
  for (int n = 0; n < 3'000'000; ++n) {
    const std::uint64_t significand = random();
    const auto sign = static_cast<std::uint16_t>(random() & 0x8000);
    const auto exponent =
        static_cast<std::uint16_t>(n % 3 == 0 ? random() & 0x7FFF : nearRange(random));
    ASSERT_NO_FATAL_FAILURE(ExpectStoredAlike(FromMemoryImage(significand, sign | exponent)));
  }
}

TEST(Real6Conversions, StoreMatchesThePlainFormOnTheLimits) {
  const std::uint64_t one = 1ULL << 63;
  const std::uint64_t top40AllOnes = ~0ULL << 24;
  struct Limit {
    const char* What;
    std::uint64_t Significand;
    int Exponent;
  };
  const Limit limits[] = {
      {"smallest value, 2^-128", one, -128},
      {"just below the smallest, rounding up to it", ~0ULL, -129},
      {"far below the smallest", one, -140},
      {"largest value", top40AllOnes, 126},
      {"largest value with bits below the rounding bit", top40AllOnes | 0x7FFFFF, 126},
      {"rounding up to 2^127, overflow", ~0ULL, 126},
      {"2^127, overflow", one, 127},
      {"carry into the next power of two", top40AllOnes | 0x800000, 3},
      {"carry from below the smallest exponent's top", top40AllOnes | 0x800000, -128},
      {"tie, away from zero", one | 0x800000, 0},
      {"just below a tie", one | 0x7FFFFF, 0},
      {"tie on an odd last bit", one | 0x1800000, 0},
      {"one", one, 0},
  };
  for (const Limit& limit : limits)
    for (const bool negative : {false, true}) {
      SCOPED_TRACE(testing::Message() << limit.What << (negative ? ", negative" : ""));
      ExpectStoredAlike(FromBits(limit.Significand, limit.Exponent, negative));
    }
  const Extended infinity = FromMemoryImage(ImageLeadingBit, ImageExponentMask);
  const Extended quietNaN = FromMemoryImage(ImageLeadingBit | ImageQuietBit, ImageExponentMask);
  const Extended specials[] = {
      0.0_x,
      -0.0_x,
      infinity,
      -infinity,
      quietNaN,
      FromMemoryImage(1, 0),                               // the smallest denormal
      FromMemoryImage(ImageLeadingBit, 1 | ImageSignBit),  // minus the smallest normal
      FromMemoryImage(0x4000000000000000, 0x3FFF),         // no leading bit: below everything
  };
  for (const Extended x : specials) {
    SCOPED_TRACE(ImageText(x));
    ExpectStoredAlike(x);
  }
  EXPECT_FALSE(FitsReal6(infinity));
  EXPECT_FALSE(FitsReal6(quietNaN));
}

// The error is reported at the caller's line, as the plain form reports it.
void StoreTooLarge() { StoreReal6(FromBits(~0ULL, 126)); }
constexpr int StoreTooLargeLine = __LINE__ - 1;
void StoreTooLargeByThePlainForm() { ReferenceStoreReal6(FromBits(~0ULL, 126)); }
constexpr int StoreTooLargeByThePlainFormLine = __LINE__ - 1;

std::string ReportAtLine(int line) {
  char text[40];
  FormatRunTimeError(
      FloatingPointOverflow,
      {PlaceOf(std::source_location::current()).High, static_cast<std::uint16_t>(line)}, text);
  std::string pattern;
  for (const char c : std::string(text)) {
    if (c == '.') pattern += '\\';
    pattern += c;
  }
  return pattern + "\n";
}

TEST(Real6ConversionsDeathTest, OverflowIsReportedAtTheCallersPlace) {
  const struct {
    const char* What;
    void (*Store)();
    int Line;
  } callers[] = {
      {"StoreReal6", StoreTooLarge, StoreTooLargeLine},
      {"the plain form", StoreTooLargeByThePlainForm, StoreTooLargeByThePlainFormLine},
  };
  for (const auto& caller : callers) {
    SCOPED_TRACE(caller.What);
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          caller.Store();
        },
        testing::ExitedWithCode(205), ReportAtLine(caller.Line));
  }
}

}  // namespace
