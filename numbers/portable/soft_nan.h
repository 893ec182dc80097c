// The NaN rules of the portable extended arithmetic (soft_extended.h), all in one place:
// what an invalid operation gives, which of two NaN operands comes out, how a NaN
// crosses to and from a double, and which comparisons with a NaN fault.  An
// unsupported operand (a nonzero exponent without the leading bit) is an invalid
// operation wherever it appears.
#pragma once

#include <cstdint>

#include "numbers/double_format.h"
#include "numbers/extended_image.h"
#include "numbers/portable/soft_rounding.h"

namespace soft_detail {

// The x87's "real indefinite", what an invalid operation gives.
constexpr SoftOutcome Invalid() {
  return {{ImageLeadingBit | ImageQuietBit, ImageSignBit | ImageExponentMask},
          SoftInvalidOperation};
}

constexpr bool IsSignaling(const Parts& p) {
  return p.Class == Kind::NaN && (p.Significand & ImageQuietBit) == 0;
}

// One or two NaN operands: the NaN, quieted.  Of a quiet and a signaling one the quiet
// one; of two alike the one with the larger significand.  A signaling NaN among them
// is an invalid operation.
constexpr SoftOutcome PropagateNaN(ExtendedImage a, const Parts& pa, ExtendedImage b,
                                   const Parts& pb) {
  const unsigned faults = IsSignaling(pa) || IsSignaling(pb) ? SoftInvalidOperation : 0u;
  ExtendedImage chosen = pa.Class == Kind::NaN ? a : b;
  if (pa.Class == Kind::NaN && pb.Class == Kind::NaN) {
    if (IsSignaling(pa) != IsSignaling(pb))
      chosen = IsSignaling(pa) ? b : a;
    else if (b.Significand > a.Significand ||
             (b.Significand == a.Significand && (b.SignAndExponent & ImageSignBit) == 0))
      chosen = b;
  }
  chosen.Significand |= ImageQuietBit;
  return {chosen, faults};
}

constexpr bool Special(const Parts& p) {
  return p.Class == Kind::NaN || p.Class == Kind::Unsupported;
}

constexpr SoftOutcome SpecialOperands(ExtendedImage a, const Parts& pa, ExtendedImage b,
                                      const Parts& pb) {
  if (pa.Class == Kind::Unsupported || pb.Class == Kind::Unsupported) return Invalid();
  return PropagateNaN(a, pa, b, pb);
}

// A double's NaN as the x87 loads it: its fraction just below the leading bit, quieted;
// a signaling one is an invalid operation.
constexpr SoftOutcome NaNOfDouble(bool negative, std::uint64_t fraction) {
  const bool signaling = (fraction & DoubleQuietBit) == 0;
  return {{ImageLeadingBit | ImageQuietBit | (fraction << (63 - DoubleFractionBits)),
           static_cast<std::uint16_t>(SignOf(negative) | ImageExponentMask)},
          signaling ? SoftInvalidOperation : 0u};
}

// An extended NaN or unsupported value as a double: a NaN keeps the top 52 bits of its
// fraction and is quieted (a signaling one is an invalid operation); an unsupported
// value is an invalid operation and gives the default NaN.
constexpr SoftDouble DoubleOfSpecial(const Parts& p) {
  if (p.Class == Kind::Unsupported) return {DoubleDefaultNaN, SoftInvalidOperation};
  const std::uint64_t fraction = (p.Significand >> (63 - DoubleFractionBits)) & DoubleFractionMask;
  return {DoubleBits(p.Negative, DoubleSpecialField, fraction | DoubleQuietBit),
          IsSignaling(p) ? SoftInvalidOperation : 0u};
}

// A comparison with a NaN or an unsupported operand is unordered.  Quiet comparisons
// (== and !=) fault only for a signaling NaN or an unsupported value; ordered ones (<,
// <=, >, >=) for every NaN.
constexpr SoftComparison UnorderedComparison(const Parts& pa, const Parts& pb, bool ordered) {
  const bool invalid = ordered || IsSignaling(pa) || IsSignaling(pb) ||
                       pa.Class == Kind::Unsupported || pb.Class == Kind::Unsupported;
  return {SoftOrder::Unordered, invalid ? SoftInvalidOperation : 0u};
}

}  // namespace soft_detail
