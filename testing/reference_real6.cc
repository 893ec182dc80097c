#include "testing/reference_real6.h"

#include "numbers/run_time_error.h"

namespace {

// The x87 extended format's memory image (ImageOf): a 64-bit significand with its
// explicit leading bit, then 15 bits of exponent biased by 16383 and the sign bit.
constexpr int ExtendedBias = ImageExponentBias;
constexpr std::uint64_t LeadingBit = ImageLeadingBit;
constexpr std::uint64_t Top40Carry = std::uint64_t{1} << 40;
constexpr std::uint64_t FractionMask = (std::uint64_t{1} << 39) - 1;
constexpr int SmallestExponent = -128;

struct ExtendedParts {
  std::uint64_t Significand;
  int Exponent;  // unbiased
  bool Negative;
};

ExtendedParts SplitExtended(Extended x) {
  const ExtendedImage image = ImageOf(x);
  ExtendedParts parts;
  parts.Significand = image.Significand;
  parts.Exponent = static_cast<int>(image.SignAndExponent & ImageExponentMask) - ExtendedBias;
  parts.Negative = (image.SignAndExponent & ImageSignBit) != 0;
  return parts;
}

Extended JoinExtended(std::uint64_t significand, int exponent, bool negative) {
  const auto signAndExponent =
      static_cast<std::uint16_t>((exponent + ExtendedBias) | (negative ? ImageSignBit : 0));
  return ExtendedOfImage({significand, signAndExponent});
}

// The rounded top 40 bits and the exponent they belong to; the carry out of the 40
// bits (all ones plus the rounding bit) moves the value up to the next power of two.
struct Rounded40 {
  std::uint64_t Top40;
  int Exponent;
};

Rounded40 RoundTo40Bits(const ExtendedParts& parts) {
  Rounded40 rounded{parts.Significand >> 24, parts.Exponent};
  if ((parts.Significand >> 23) & 1) ++rounded.Top40;
  if (rounded.Top40 == Top40Carry) {
    rounded.Top40 = Top40Carry >> 1;
    ++rounded.Exponent;
  }
  return rounded;
}

bool BelowSmallest(const ExtendedParts& parts) {
  // Extended denormals and zero have a zero leading bit; they are far below 2^-128.
  return (parts.Significand & LeadingBit) == 0 || parts.Exponent < SmallestExponent;
}

bool TooLarge(const Rounded40& rounded) { return rounded.Exponent + Real6ExponentBias > 255; }

}  // namespace

Extended ReferenceLoadReal6(Real6 stored) {
  if (stored.Bytes[0] == 0) return 0.0_x;
  std::uint64_t fraction = 0;
  for (int byte = 5; byte >= 1; --byte) fraction = (fraction << 8) | stored.Bytes[byte];
  fraction &= FractionMask;
  const bool negative = (stored.Bytes[5] & Real6SignMask) != 0;
  return JoinExtended(LeadingBit | (fraction << 24), stored.Bytes[0] - Real6ExponentBias, negative);
}

Real6 ReferenceStoreReal6(Extended x, SourcePlace where) {
  Real6 stored{};
  const ExtendedParts parts = SplitExtended(x);
  if (BelowSmallest(parts)) return stored;
  const Rounded40 rounded = RoundTo40Bits(parts);
  if (TooLarge(rounded)) RunTimeErrorReport(FloatingPointOverflow, where);
  const std::uint64_t fraction = rounded.Top40 & FractionMask;
  stored.Bytes[0] = static_cast<std::uint8_t>(rounded.Exponent + Real6ExponentBias);
  for (int byte = 1; byte <= 5; ++byte)
    stored.Bytes[byte] = static_cast<std::uint8_t>(fraction >> (8 * (byte - 1)));
  if (parts.Negative) stored.Bytes[5] |= Real6SignMask;
  return stored;
}

bool ReferenceFitsReal6(Extended x) {
  const ExtendedParts parts = SplitExtended(x);
  // Infinity has the largest exponent, so it never fits; NaN neither.
  return BelowSmallest(parts) || !TooLarge(RoundTo40Bits(parts));
}
