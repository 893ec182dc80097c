#include "numbers/nearby_real6.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "numbers/real6.h"
#include "testing/number_support.h"

namespace {

// Just inside the slack, by more than the roundings of forming the neighbour can carry it out.
constexpr double InsideSlack = NearbySlack * (1 - 0x1p-8);

// Where RoundsAsReal6 decides, every extended value within the slack stores as it says;
// `offsets` are those values' distances from `nearby`, in parts of |nearby|.
void ExpectStoredAlike(double nearby, std::initializer_list<double> offsets) {
  double stored = 0;
  if (!RoundsAsReal6(nearby, stored)) return;
  const Real6 bytes = Real6OfDouble(stored);
  ASSERT_EQ(Hex(bytes), Hex(StoreReal6(Extended(nearby)))) << std::hexfloat << nearby;
  ASSERT_EQ(static_cast<double>(LoadReal6(bytes)), stored) << std::hexfloat << nearby;
  for (const double offset : offsets) {
    const Extended x = Extended(nearby) + Extended(nearby) * Extended(offset);
    ASSERT_EQ(Hex(StoreReal6(x)), Hex(bytes))
        << std::hexfloat << nearby << " offset " << offset << " decided as " << stored;
  }
}

// The double with the 40 kept bits of `significand40` (leading bit included) at binary
// exponent `exponent`, and `dropped` in the 13 bits below them.
double NearMidpoint(std::uint64_t significand40, int exponent, std::int64_t fromHalf) {
  const std::uint64_t dropped = static_cast<std::uint64_t>(0x1000 + fromHalf);
  const auto whole = static_cast<double>((significand40 << 13) | dropped);
  return std::ldexp(whole, exponent - 52);
}

// Doubles at every distance from a midpoint up to twice the slack, each with extended
// values at the far ends of the slack: those that straddle the midpoint are left to the
// caller, all others store alike.  A narrower guard fails here.
TEST(RoundsAsReal6, NearMidpointsDecidesOnlyWhatTheSlackCannotMove) {
  std::mt19937_64 draw(31);
  std::uniform_int_distribution<std::uint64_t> kept(std::uint64_t{1} << 39,
                                                    (std::uint64_t{1} << 40) - 1);
  std::uniform_int_distribution<int> exponent(-127, 125);
  int declined = 0;
  for (int n = 0; n < 400; ++n) {
    const std::uint64_t significand = n % 4 == 0 ? (std::uint64_t{1} << 40) - 1 : kept(draw);
    const int e = exponent(draw);
    for (std::int64_t fromHalf = -70; fromHalf <= 70; ++fromHalf)
      for (const bool negative : {false, true}) {
        const double nearby = (negative ? -1 : 1) * NearMidpoint(significand, e, fromHalf);
        double stored;
        declined += !RoundsAsReal6(nearby, stored);
        ExpectStoredAlike(nearby, {InsideSlack, -InsideSlack, InsideSlack / 2, -InsideSlack / 2});
        if (testing::Test::HasFatalFailure()) return;
      }
  }
  // Within 32 units of the midpoint, on both sides, the double cannot decide.
  EXPECT_EQ(declined, 400 * 2 * (2 * 31 + 1));
}

// Drawn doubles of every binade the fast form takes and a little beyond, both signs.
TEST(RoundsAsReal6, DrawnValuesStoreAsTheirExtendedNeighbours) {
  std::mt19937_64 draw(4);
  std::uniform_int_distribution<std::uint64_t> fraction(0, DoubleFractionMask);
  std::uniform_int_distribution<int> exponent(-140, 140);
  std::uniform_real_distribution<double> offset(-InsideSlack, InsideSlack);
  int decided = 0;
  for (int n = 0; n < 200000; ++n) {
    const auto field = static_cast<std::uint64_t>(exponent(draw) + DoubleExponentBias);
    const double nearby = std::bit_cast<double>(DoubleBits(n % 2 == 1, field, fraction(draw)));
    double stored;
    decided += RoundsAsReal6(nearby, stored);
    ExpectStoredAlike(nearby, {offset(draw), offset(draw), InsideSlack, -InsideSlack});
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(decided, 200000 * 0.85);  // 253 of the 281 binades drawn
}

// Zero, the denormals, the infinities and NaN, and the binades at the ends of the
// six-byte range, where a neighbour could store as zero or overflow, decide nothing.
TEST(RoundsAsReal6, LeavesTheEdgesOfTheRangeToStoreReal6) {
  const double declined[] = {
      0.0,
      -0.0,
      std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
      0x1.0000000000123p-128,     // the smallest six-byte binade
      0x1.fffffffffff00p-128,     // rounds up to 2^-127, yet a neighbour may lie below
      0x1p126,                    // the largest six-byte binade
      0x1.fffffffffffffp125 * 2,  // would round to 2^127, beyond the range
      NearMidpoint(std::uint64_t{1} << 39, 0, 0),  // a midpoint itself
  };
  for (const double nearby : declined) {
    double stored;
    EXPECT_FALSE(RoundsAsReal6(nearby, stored)) << std::hexfloat << nearby;
  }
  // The last binades it takes: all ones rounds up to the next power of two.
  const double decided[] = {0x1p-127, 0x1.fffffffffffffp125, -0x1.fffffffffffffp125, 1.0};
  for (const double nearby : decided) {
    double stored;
    EXPECT_TRUE(RoundsAsReal6(nearby, stored)) << std::hexfloat << nearby;
    ExpectStoredAlike(nearby, {InsideSlack, -InsideSlack});
  }
}

}  // namespace
