// The x87's 80-bit extended arithmetic worked out in integers, for machines whose
// long double is another format (and, on x86, to be held against the hardware).
//
// Its values are ExtendedImage's (extended_image.h), the x87's memory image.
//
// Every operation rounds its exact result once to 64 bits, to nearest with ties to
// the even significand, and denormalizes results below 2^-16382 (gradual underflow),
// as the x87 does at full precision.  The faults it would raise come back as flags,
// numbered as in the x87 status word: an invalid operation (which gives the x87's
// default NaN, or quiets a signaling one), a division by zero (which gives infinity)
// and an overflow (infinity).  Underflow and inexact results are not reported.  NaN
// operands give what the x87 gives: of two NaNs the one with the larger significand.
// Values the x87 calls unsupported (a nonzero exponent without the leading bit) are
// invalid operands.  Everything here is constexpr.
//
// The common cases (normal operands and results) are worked out in 64-bit words: in
// WebAssembly a 128-bit shift by a variable count, a 128-bit product and a quotient
// are calls of generic loops, while 128-bit sums, differences, comparisons and shifts
// by a constant stay inline.  testing/reference_soft_extended.h keeps the plain 128-bit
// forms that these are tested against.
//
// The parts: soft_words.h (the word arithmetic), soft_rounding.h (operands taken apart,
// results rounded and packed), soft_nan.h (every NaN rule); the operations here.
#pragma once

#include <cstdint>

#include "numbers/double_format.h"
#include "numbers/extended_image.h"
#include "numbers/portable/soft_nan.h"
#include "numbers/portable/soft_rounding.h"
#include "numbers/portable/soft_words.h"

namespace soft_detail {

// The sum of two finite nonzero values, the second of sign negativeB.  The larger
// exponent first; both significands sit at bits 63 to 126, one bit of room above for a
// carry and 63 below, so that an alignment of at most one place (the only case that can
// cancel many bits) is exact and a longer one keeps what it shifts out as a sticky bit
// far below the rounding place.
constexpr SoftOutcome FiniteSum(const Parts& pa, const Parts& pb, bool negativeB) {
  const bool aFirst = pa.Exponent >= pb.Exponent;
  const Parts& big = aFirst ? pa : pb;
  const Parts& small = aFirst ? pb : pa;
  const bool bigNegative = aFirst ? pa.Negative : negativeB;
  const bool smallNegative = aFirst ? negativeB : pa.Negative;
  const SoftWide mb = SoftWide{big.Significand} << 63;
  const SoftWide ms =
      ShiftRightSticky(SoftWide{small.Significand} << 63, big.Exponent - small.Exponent);
  const int q = big.Exponent - 126;
  if (bigNegative == smallNegative) return Pack(bigNegative, mb + ms, q);
  if (mb == ms) return {Zero(false), 0};
  if (mb > ms) return Pack(bigNegative, mb - ms, q);
  return Pack(smallNegative, ms - mb, q);
}

// a + (-1)^flip * b.
constexpr SoftOutcome Sum(ExtendedImage a, ExtendedImage b, bool flip) {
  const Parts pa = Unpack(a), pb = Unpack(b);
  if (Special(pa) || Special(pb)) return SpecialOperands(a, pa, b, pb);
  const bool nb = pb.Negative != flip;
  if (pa.Class == Kind::Infinite) {
    if (pb.Class == Kind::Infinite && pa.Negative != nb) return Invalid();
    return {a, 0};
  }
  if (pb.Class == Kind::Infinite) return {Infinity(nb), 0};
  if (pb.Class == Kind::Zero) {
    if (pa.Class == Kind::Zero) return {Zero(pa.Negative && nb), 0};
    return {a, 0};
  }
  if (pa.Class == Kind::Zero) return {WithSign(b, nb), 0};
  return FiniteSum(pa, pb, nb);
}

}  // namespace soft_detail

constexpr SoftOutcome SoftAdd(ExtendedImage a, ExtendedImage b) {
  return soft_detail::Sum(a, b, false);
}

constexpr SoftOutcome SoftSubtract(ExtendedImage a, ExtendedImage b) {
  return soft_detail::Sum(a, b, true);
}

constexpr SoftOutcome SoftMultiply(ExtendedImage a, ExtendedImage b) {
  using namespace soft_detail;
  const Parts pa = Unpack(a), pb = Unpack(b);
  if (Special(pa) || Special(pb)) return SpecialOperands(a, pa, b, pb);
  const bool negative = pa.Negative != pb.Negative;
  if (pa.Class == Kind::Infinite || pb.Class == Kind::Infinite) {
    if (pa.Class == Kind::Zero || pb.Class == Kind::Zero) return Invalid();
    return {Infinity(negative), 0};
  }
  if (pa.Class == Kind::Zero || pb.Class == Kind::Zero) return {Zero(negative), 0};
  return Pack(negative, ProductOf(pa.Significand, pb.Significand), pa.Exponent + pb.Exponent - 126);
}

constexpr SoftOutcome SoftDivide(ExtendedImage a, ExtendedImage b) {
  using namespace soft_detail;
  const Parts pa = Unpack(a), pb = Unpack(b);
  if (Special(pa) || Special(pb)) return SpecialOperands(a, pa, b, pb);
  const bool negative = pa.Negative != pb.Negative;
  if (pa.Class == Kind::Infinite) {
    if (pb.Class == Kind::Infinite) return Invalid();
    return {Infinity(negative), 0};
  }
  if (pb.Class == Kind::Infinite) return {Zero(negative), 0};
  if (pb.Class == Kind::Zero) {
    if (pa.Class == Kind::Zero) return Invalid();
    return {Infinity(negative), SoftDivisionByZero};
  }
  if (pa.Class == Kind::Zero) return {Zero(negative), 0};
  return Pack(negative, QuotientBits(pa.Significand, pb.Significand),
              pa.Exponent - pb.Exponent - 67);
}

constexpr SoftOutcome SoftSquareRoot(ExtendedImage x) {
  using namespace soft_detail;
  const Parts p = Unpack(x);
  if (Special(p)) return SpecialOperands(x, p, x, p);
  if (p.Class == Kind::Zero) return {x, 0};
  if (p.Negative) return Invalid();
  if (p.Class == Kind::Infinite) return {x, 0};
  // x = m * 2^e with e even and m of 127 or 128 bits, so that the integer root has 64.
  // The root r rounds up exactly when the true root reaches r + 1/2, that is when
  // m >= r^2 + r + 1/4, that is when the rest exceeds r; it never equals r + 1/2.
  const int lsb = p.Exponent - 63;
  const int shift = (lsb & 1) != 0 ? 63 : 64;
  const IntegerRoot root = RootOf(SoftWide{p.Significand} << shift);
  const unsigned below = root.Rest > root.Root ? 3 : root.Rest != 0 ? 1 : 0;
  return Pack(false, (SoftWide{root.Root} << 2) | below, (lsb - shift) / 2 - 2);
}

// The nearest integer, ties to even, as the x87's frndint; the sign stays (-0.4 gives -0).
constexpr SoftOutcome SoftRoundToInteger(ExtendedImage x) {
  using namespace soft_detail;
  const Parts p = Unpack(x);
  if (Special(p)) return SpecialOperands(x, p, x, p);
  if (p.Class != Kind::Finite || p.Exponent >= 63) return {x, 0};
  const Rounded r = RoundBits(p.Significand, p.Exponent - 63, 64, 0);
  return Pack(p.Negative, r.Significand, 0);
}

// The order of a and b; ordered is true for <, <=, > and >=, which fault for every NaN
// (soft_nan.h).
constexpr SoftComparison SoftCompare(ExtendedImage a, ExtendedImage b, bool ordered) {
  using namespace soft_detail;
  const Parts pa = Unpack(a), pb = Unpack(b);
  if (Special(pa) || Special(pb)) return UnorderedComparison(pa, pb, ordered);
  if (pa.Class == Kind::Zero && pb.Class == Kind::Zero) return {SoftOrder::Equal, 0};
  // Apart from the zeros, the memory image of the magnitude orders like the value.
  const SoftWide ma = (SoftWide(a.SignAndExponent & ImageExponentMask) << 64) | a.Significand;
  const SoftWide mb = (SoftWide(b.SignAndExponent & ImageExponentMask) << 64) | b.Significand;
  const bool na = pa.Negative && pa.Class != Kind::Zero;
  const bool nb = pb.Negative && pb.Class != Kind::Zero;
  if (na != nb) return {na ? SoftOrder::Less : SoftOrder::Greater, 0};
  if (ma == mb) return {SoftOrder::Equal, 0};
  return {(ma < mb) != na ? SoftOrder::Less : SoftOrder::Greater, 0};
}

constexpr ExtendedImage SoftOfInteger(bool negative, std::uint64_t magnitude) {
  return soft_detail::Pack(negative, magnitude, 0).Value;  // 64 bits always fit
}

constexpr ExtendedImage SoftOfInt64(std::int64_t v) {
  const bool negative = v < 0;
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
  return SoftOfInteger(negative, magnitude);
}

// Exact, as the x87's load of a double; a signaling NaN is quieted with a fault.
constexpr SoftOutcome SoftOfDouble(std::uint64_t bits) {
  const bool negative = DoubleSignOf(bits);
  const int field = DoubleFieldOf(bits);
  const std::uint64_t fraction = bits & DoubleFractionMask;
  if (field == DoubleSpecialField) {
    if (fraction == 0) return {soft_detail::Infinity(negative), 0};
    return soft_detail::NaNOfDouble(negative, fraction);
  }
  if (field == 0) return soft_detail::Pack(negative, fraction, DoubleSmallestLsb);
  return soft_detail::Pack(negative, fraction | DoubleHiddenBit, field - DoubleLsbBias);
}

namespace soft_detail {

// The nearest double to a finite nonzero value, denormals included; too large a
// magnitude is an overflow (infinity).
constexpr SoftDouble FiniteToDouble(const Parts& p) {
  constexpr int precision = DoubleFractionBits + 1;
  Rounded r = RoundBits(p.Significand, p.Exponent - 63, precision, DoubleSmallestLsb);
  if ((r.Significand >> precision) != 0) {
    r.Significand >>= 1;
    ++r.Lsb;
  }
  const auto s = static_cast<std::uint64_t>(r.Significand);
  if ((s & DoubleHiddenBit) == 0) return {DoubleBits(p.Negative, 0, s), 0};
  const int biased = r.Lsb + DoubleLsbBias;
  if (biased >= DoubleSpecialField)
    return {DoubleBits(p.Negative, DoubleSpecialField, 0), SoftOverflow};
  return {DoubleBits(p.Negative, static_cast<std::uint64_t>(biased), s & DoubleFractionMask), 0};
}

}  // namespace soft_detail

// The nearest double's bits, denormals included; too large a magnitude is an overflow
// (infinity), a NaN as soft_nan.h says.
constexpr SoftDouble SoftToDouble(ExtendedImage x) {
  using namespace soft_detail;
  const Parts p = Unpack(x);
  switch (p.Class) {
    case Kind::Unsupported:
    case Kind::NaN:
      return DoubleOfSpecial(p);
    case Kind::Infinite:
      return {DoubleBits(p.Negative, DoubleSpecialField, 0), 0};
    case Kind::Zero:
      return {DoubleBits(p.Negative, 0, 0), 0};
    case Kind::Finite:
      break;
  }
  return FiniteToDouble(p);
}

// Truncation toward zero to an integer of 64 bits and a sign.  Fits is false for a NaN,
// an infinity and a magnitude of 2^64 or more.
struct SoftInteger {
  bool Negative;
  std::uint64_t Magnitude;
  bool Fits;
};

constexpr SoftInteger SoftTruncate(ExtendedImage x) {
  using namespace soft_detail;
  const Parts p = Unpack(x);
  if (p.Class == Kind::Zero) return {p.Negative, 0, true};
  if (p.Class != Kind::Finite || p.Exponent > 63) return {p.Negative, 0, false};
  if (p.Exponent < 0) return {p.Negative, 0, true};
  return {p.Negative, p.Significand >> (63 - p.Exponent), true};
}

// x * 2^n with one rounding (denormals and overflow as for every result).
constexpr SoftOutcome SoftScaleByPowerOfTwo(ExtendedImage x, int n) {
  using namespace soft_detail;
  const Parts p = Unpack(x);
  if (Special(p)) return SpecialOperands(x, p, x, p);
  if (p.Class != Kind::Finite) return {x, 0};
  if (n > 40000) n = 40000;  // far beyond overflow either way, and no int overflows
  if (n < -40000) n = -40000;
  return Pack(p.Negative, p.Significand, p.Exponent - 63 + n);
}

// The exponent k of a finite nonzero x: 2^k <= |x| < 2^(k+1).
constexpr int SoftBinaryExponent(ExtendedImage x) { return soft_detail::Unpack(x).Exponent; }
