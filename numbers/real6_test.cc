#include "numbers/real6.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

std::string Hex(Real6 r) {
  std::string text;
  char pair[4];
  for (std::uint8_t byte : r.Bytes) {
    std::snprintf(pair, sizeof pair, "%02X ", byte);
    text += pair;
  }
  text.pop_back();
  return text;
}

Real6 FromHex(const char* text) {
  Real6 r{};
  for (int i = 0; i < 6; ++i) r.Bytes[i] = static_cast<std::uint8_t>(std::strtoul(text + 3 * i, nullptr, 16));
  return r;
}

// An extended value built from its parts: significand (leading bit included) * 2^(exponent-63).
Extended FromBits(std::uint64_t significand, int exponent, bool negative = false) {
  Extended x = std::ldexp(static_cast<Extended>(significand), exponent - 63);
  return negative ? -x : x;
}

struct StoredBytes {
  Extended Value;
  const char* Bytes;
};

// Bytes 0 to 5 as the scratch file and memory hold them.
TEST(StoreReal6, KnownValues) {
  const StoredBytes cases[] = {
      {1.0L, "81 00 00 00 00 00"},   {-1.0L, "81 00 00 00 00 80"},
      {0.5L, "80 00 00 00 00 00"},   {10.0L, "84 00 00 00 00 20"},
      {1.2L, "81 9A 99 99 99 19"},   {0.1L, "7D CD CC CC CC 4C"},
      {12000.0L, "8E 00 00 00 80 3B"}, {0.55L, "80 CD CC CC CC 0C"},
      {0.15L, "7E 9A 99 99 99 19"},  {0.0L, "00 00 00 00 00 00"},
      {-0.0L, "00 00 00 00 00 00"},
  };
  for (const StoredBytes& c : cases) EXPECT_EQ(Hex(StoreReal6(c.Value)), c.Bytes) << (double)c.Value;
}

TEST(StoreReal6, LoadGivesBackTheStoredValueExactly) {
  for (const StoredBytes& c : {StoredBytes{1.0L, "81 00 00 00 00 00"},
                               StoredBytes{-1.0L, "81 00 00 00 00 80"},
                               StoredBytes{10.0L, "84 00 00 00 00 20"},
                               StoredBytes{12000.0L, "8E 00 00 00 80 3B"}})
    EXPECT_EQ(LoadReal6(FromHex(c.Bytes)), c.Value);
  // 1.2 as stored: 1 + 0x199999999A / 2^39, a little above 1.2.
  EXPECT_EQ(LoadReal6(FromHex("81 9A 99 99 99 19")),
            1.0L + static_cast<Extended>(0x199999999AULL) / 549755813888.0L);
}

TEST(StoreReal6, ZeroExponentLoadsAsZeroWhateverElse) {
  EXPECT_EQ(LoadReal6(FromHex("00 FF 12 34 56 FF")), 0.0L);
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
  const Extended smallest = std::ldexp(1.0L, -128);
  EXPECT_EQ(Hex(StoreReal6(smallest)), "01 00 00 00 00 00");
  EXPECT_EQ(LoadReal6(StoreReal6(smallest)), smallest);
  // Just below 2^-128 is an underflow to zero, even where rounding would reach it.
  EXPECT_EQ(Hex(StoreReal6(FromBits(~0ULL, -129))), "00 00 00 00 00 00");
  EXPECT_EQ(Hex(StoreReal6(-std::ldexp(1.0L, -140))), "00 00 00 00 00 00");
  const Extended largest = FromBits(~0ULL << 24, 126);
  EXPECT_EQ(Hex(StoreReal6(largest)), "FF FF FF FF FF 7F");
  EXPECT_EQ(LoadReal6(StoreReal6(largest)), largest);
  EXPECT_TRUE(FitsReal6(largest));
  EXPECT_TRUE(FitsReal6(FromBits(~0ULL ^ 0x800000, 126)));
  EXPECT_FALSE(FitsReal6(FromBits(~0ULL, 126)));  // rounds up to 2^127
  EXPECT_FALSE(FitsReal6(std::ldexp(1.0L, 127)));
  EXPECT_FALSE(FitsReal6(-std::ldexp(1.0L, 200)));
  EXPECT_FALSE(FitsReal6(HUGE_VALL));
  EXPECT_TRUE(FitsReal6(std::ldexp(1.0L, -200)));
}

TEST(StoreReal6DeathTest, ValueRoundingUpTo2To127IsOverflow205) {
  const Extended roundsUp = FromBits(~0ULL, 126);
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        StoreReal6(roundsUp);
      },
      testing::ExitedWithCode(205), "Runtime error 205 at [0-9A-F]{4}:[0-9A-F]{4}\\.\n");
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        StoreReal6(-std::ldexp(1.0L, 127));
      },
      testing::ExitedWithCode(205), "Runtime error 205 at ");
}

TEST(StoreReal6, EqualStoredFormsCompareEqualThoughExtendedDiffered) {
  const Extended a = FromBits((1ULL << 63) | 0x800000, 3);
  const Extended b = FromBits((1ULL << 63) | 0xFFFFFF, 3);
  ASSERT_NE(a, b);
  EXPECT_TRUE(SameReal6(StoreReal6(a), StoreReal6(b)));
  EXPECT_EQ(LoadReal6(StoreReal6(a)), LoadReal6(StoreReal6(b)));
}

}  // namespace
