// The six-byte real of an extended value decided from a double close to it, without the
// extended value itself: for the search, whose totals cost far less in double than in
// the portable Extended.
//
// StoreReal6 rounds to the nearest six-byte real, ties away from zero, so all values
// between two neighbouring midpoints (the halfway points between neighbouring six-byte
// reals) store alike.  A caller holds a double `nearby` and knows that the extended
// value x it would store lies within NearbySlack * |nearby| of it.  Where no midpoint
// lies that close to `nearby`, x stores as the six-byte real nearest to `nearby`, and
// RoundsAsReal6 gives that value; otherwise, or where `nearby` is zero, not finite, or
// so small or large that a neighbour's rounding could meet the ends of the six-byte
// range, it decides nothing and the caller stores x itself.
#pragma once

#include <bit>
#include <cstdint>

#include "numbers/double_format.h"
#include "numbers/real6.h"

inline constexpr double NearbySlack = 0x1p-48;

namespace nearby_real6_detail {

// A double keeps 53 significant bits, a six-byte real 40: 13 bits are rounded off.  In
// the binade [2^k, 2^(k+1)) of `nearby` the midpoints lie where those 13 bits are
// HalfUnit, in units of 2^(k-52) (the double's last place); any other midpoint, beyond
// a power of two, lies at least 2^11 of these units away.  NearbySlack * |nearby| is
// less than NearbySlack * 2^53 units: a distance of SlackUnits units or more from the
// binade's midpoints keeps every x within the slack on the side of `nearby`.
constexpr int DroppedBits = DoubleFractionBits - Real6FractionBits;
constexpr std::uint64_t DroppedMask = (std::uint64_t{1} << DroppedBits) - 1;
constexpr std::uint64_t HalfUnit = std::uint64_t{1} << (DroppedBits - 1);
constexpr std::uint64_t SlackUnits = 32;
static_assert(SlackUnits == NearbySlack * 0x1p53, "the slack in the double's last places");
static_assert(SlackUnits < HalfUnit / 2, "far below the distance to the next binade's midpoints");

// Binary exponents of `nearby` that the fast form takes: the value and all within the
// slack lie above 2^-128 (the smallest six-byte real, below which StoreReal6 gives zero)
// and round below 2^126 * 2, the end of the range.
constexpr int LowestExponent = -127;
constexpr int HighestExponent = 125;

}  // namespace nearby_real6_detail

// True where every extended value within NearbySlack * |nearby| of `nearby` stores as
// one six-byte real; `stored` is then that real's value, exactly.
inline bool RoundsAsReal6(double nearby, double& stored) {
  using namespace nearby_real6_detail;
  const auto bits = std::bit_cast<std::uint64_t>(nearby);
  const int exponent = DoubleFieldOf(bits) - DoubleExponentBias;
  if (exponent < LowestExponent || exponent > HighestExponent) return false;
  const std::uint64_t dropped = bits & DroppedMask;
  const std::uint64_t distance = dropped > HalfUnit ? dropped - HalfUnit : HalfUnit - dropped;
  if (distance < SlackUnits) return false;
  // Adding half a unit of the kept bits rounds the magnitude, ties away from zero; a
  // carry out of the fraction moves into the exponent field, to the next power of two.
  stored = std::bit_cast<double>((bits + HalfUnit) & ~DroppedMask);
  return true;
}

// The six bytes of `value`, a nonzero six-byte real held exactly in a double (as
// RoundsAsReal6 gives it): the same bytes as StoreReal6 of the same value.
inline Real6 Real6OfDouble(double value) {
  using namespace nearby_real6_detail;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto exponent =
      static_cast<std::uint64_t>(DoubleFieldOf(bits) - DoubleExponentBias + Real6ExponentBias);
  const std::uint64_t fraction = (bits & DoubleFractionMask) >> DroppedBits;
  const std::uint64_t sign = DoubleSignOf(bits);
  constexpr int fractionShift = 8;
  constexpr int signShift = 47;
  return Real6OfBits(exponent | fraction << fractionShift | sign << signShift);
}
