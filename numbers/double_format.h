// The IEEE 754 double's 64 bits, named where the portable arithmetic (numbers/portable/)
// converts to and from them:
//   bit 63       the sign (1 = negative)
//   bits 62-52   the exponent field, biased by 1023
//   bits 51-0    the fraction
// A field of 1 to 2046 is the normal value (2^52 + fraction) * 2^(field - 1075), a field
// of 0 the denormal (or zero) fraction * 2^-1074, and the field of all ones an infinity
// (fraction 0) or a NaN, quiet when the fraction's top bit is set.
#pragma once

#include <cstdint>

inline constexpr int DoubleFractionBits = 52;
inline constexpr std::uint64_t DoubleFractionMask = (std::uint64_t{1} << DoubleFractionBits) - 1;
// The leading bit a normal value has above its fraction.
inline constexpr std::uint64_t DoubleHiddenBit = std::uint64_t{1} << DoubleFractionBits;
inline constexpr std::uint64_t DoubleQuietBit = std::uint64_t{1} << (DoubleFractionBits - 1);
inline constexpr int DoubleSignShift = 63;
// The field of the infinities and NaNs; also the width of the field as a mask.
inline constexpr int DoubleSpecialField = 0x7FF;
inline constexpr int DoubleExponentBias = 1023;
// The weight of the fraction's last bit is 2^(field - DoubleLsbBias) for a normal value
// and 2^DoubleSmallestLsb for a denormal.
inline constexpr int DoubleLsbBias = DoubleExponentBias + DoubleFractionBits;
inline constexpr int DoubleSmallestLsb = 1 - DoubleLsbBias;
static_assert(DoubleLsbBias == 1075 && DoubleSmallestLsb == -1074);

constexpr std::uint64_t DoubleBits(bool negative, std::uint64_t field, std::uint64_t fraction) {
  return (std::uint64_t{negative} << DoubleSignShift) | (field << DoubleFractionBits) | fraction;
}
constexpr bool DoubleSignOf(std::uint64_t bits) { return (bits >> DoubleSignShift) != 0; }
constexpr int DoubleFieldOf(std::uint64_t bits) {
  return static_cast<int>(bits >> DoubleFractionBits) & DoubleSpecialField;
}

// What an invalid operation gives as a double: negative, the field all ones, and of the
// fraction the quiet bit alone.
inline constexpr std::uint64_t DoubleDefaultNaN =
    DoubleBits(true, DoubleSpecialField, DoubleQuietBit);
static_assert(DoubleDefaultNaN == 0xFFF8000000000000);
