#include "numbers/real6.h"

#include <cstddef>

#include "numbers/run_time_error.h"

namespace {

// The six bytes read as one little-endian number: byte 0 the exponent in bits 0-7,
// the fraction in bits 8-46, the sign in bit 47.
constexpr int FractionShift = 8;
constexpr int SignShift = 47;
constexpr std::uint64_t FractionMask = (std::uint64_t{1} << 39) - 1;
constexpr std::uint64_t ExponentMask = 0xFF;
// The fraction's place in the 64-bit significand of an extended value.
constexpr int FractionToSignificand = 24;

// Extended exponents below this one are below 2^-128.
constexpr unsigned SmallestBiasedExponent = ImageExponentBias - 128;

// The stored form of x before the range checks: the exponent byte as a wide integer
// (above 255 when x does not fit) and the rounded fraction and sign in their places.
struct Rounded {
  bool BelowSmallest;
  unsigned Exponent;
  std::uint64_t FractionAndSign;
};

Rounded RoundToReal6(Extended x) {
  const ExtendedImage image = ImageOf(x);
  const std::uint64_t significand = image.Significand;
  const unsigned exponent = image.SignAndExponent & ImageExponentMask;
  // Extended denormals and zero have a zero leading bit; they are far below 2^-128.
  if ((significand & ImageLeadingBit) == 0 || exponent < SmallestBiasedExponent)
    return {true, 0, 0};
  // Bit 23 rounds the top 40 bits, ties away from zero.  All ones plus the rounding
  // bit carry into bit 40: the value is then the next power of two, whose fraction
  // is zero, so the carry moves into the exponent and the fraction bits are dropped.
  const std::uint64_t top40 = (significand >> 24) + ((significand >> 23) & 1);
  const unsigned carry = static_cast<unsigned>(top40 >> 40);
  const std::uint64_t sign = (image.SignAndExponent & ImageSignBit) != 0;
  return {false, exponent - SmallestBiasedExponent + 1 + carry,
          ((top40 & FractionMask) << FractionShift) | (sign << SignShift)};
}

bool TooLarge(const Rounded& rounded) { return rounded.Exponent > ExponentMask; }

}  // namespace

// Every six-byte real is an extended value, normal and exact: its image is the
// fraction under the leading bit, the exponent rebiased and the sign, with no rounding.
Extended LoadReal6(Real6 stored) {
  const std::uint64_t bits = Real6Bits(stored);
  const unsigned exponent = bits & ExponentMask;
  if (exponent == 0) return ExtendedOfImage({0, 0});
  const std::uint64_t fraction = (bits >> FractionShift) & FractionMask;
  const unsigned sign = (bits >> SignShift) & 1 ? ImageSignBit : 0;
  return ExtendedOfImage(
      {ImageLeadingBit | (fraction << FractionToSignificand),
       static_cast<std::uint16_t>(sign | (exponent - Real6ExponentBias + ImageExponentBias))});
}

Real6 StoreReal6(Extended x, SourcePlace where) {
  const Rounded rounded = RoundToReal6(x);
  if (rounded.BelowSmallest) return Real6{};
  if (TooLarge(rounded)) RunTimeErrorReport(FloatingPointOverflow, where);
  return Real6OfBits(rounded.Exponent | rounded.FractionAndSign);
}

bool FitsReal6(Extended x) {
  const Rounded rounded = RoundToReal6(x);
  // Infinity has the largest exponent, so it never fits; NaN neither.
  return rounded.BelowSmallest || !TooLarge(rounded);
}
