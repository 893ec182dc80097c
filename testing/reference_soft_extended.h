// The portable extended arithmetic's rounding, its four operations and its square
// root in their plain form, worked out on 128-bit integers throughout (shifts by any
// count, a 128-bit product and quotient): the reference that the word-by-word forms
// of numbers/portable/soft_extended.h are tested against.  Same bits, same faults, for
// every operand.  The helpers that did not change (unpacking, the special operands)
// are the program's own.
#pragma once

#include "numbers/double_format.h"
#include "numbers/portable/soft_extended.h"

namespace reference_soft {

using soft_detail::Kind;
using soft_detail::Parts;
using soft_detail::Rounded;

// m * 2^q rounded to `precision` bits, ties to even, its last bit no finer than
// 2^lowest; a carry may make the significand 2^precision.
constexpr Rounded RoundBits(SoftWide m, int q, int precision, int lowest) {
  // The exponent of the last bit kept when the top bit of m heads `precision` bits. Raising it to
  // `lowest` keeps fewer bits, which is how denormals and whole numbers are rounded.
  int lsb = q + soft_detail::TopBit(m) - (precision - 1);
  if (lsb < lowest) lsb = lowest;
  const int shift = lsb - q;
  if (shift <= 0) return {m << -shift, lsb};
  // m is below 2^128 and half of the last bit is at least that, so the result is zero without a
  // tie.
  if (shift > 128) return {0, lsb};  // below half of the last bit
  const SoftWide half = SoftWide{1} << (shift - 1);
  // Shifting a 128-bit integer by 128 is undefined, so that count is handled apart: nothing is
  // kept and all of m is the rest.
  const SoftWide kept = shift == 128 ? 0 : m >> shift;
  const SoftWide rest = shift == 128 ? m : m & ((SoftWide{1} << shift) - 1);
  // With 64 bits, 2^64 + 1 is a tie whose kept part 2^63 is even and stays; 2^64 + 3 is a tie on
  // the odd 2^63 + 1 and goes up.
  const bool up = rest > half || (rest == half && (kept & 1) != 0);
  return {kept + (up ? 1 : 0), lsb};
}

// The extended value nearest to (-1)^negative * m * 2^q.
constexpr SoftOutcome Pack(bool negative, SoftWide m, int q) {
  using namespace soft_detail;
  if (m == 0) return {Zero(negative), 0};
  Rounded r = RoundBits(m, q, 64, SmallestLsb);
  // Only the carry to exactly 2^64 gets here, so halving loses no bit.
  if ((r.Significand >> 64) != 0) {
    r.Significand >>= 1;
    ++r.Lsb;
  }
  const auto s = static_cast<std::uint64_t>(r.Significand);
  // The leading bit can be clear only where SmallestLsb limited the rounding; the exponent field
  // is then 0. A denormal that rounds up to 2^63 has the bit and goes on as a normal value.
  if ((s & ImageLeadingBit) == 0) return {{s, SignOf(negative)}, 0};  // denormal or zero
  // The leading bit stands 63 places above the last: for the value 1, Lsb is -63 and the field is
  // the bias itself.
  const int biased = r.Lsb + 63 + ImageExponentBias;
  if (biased >= ImageExponentMask) return {Infinity(negative), SoftOverflow};
  return {{s, static_cast<std::uint16_t>(SignOf(negative) | biased)}, 0};
}

// m >> n with every bit shifted out kept in the lowest bit.
constexpr SoftWide ShiftRightSticky(SoftWide m, int n) {
  if (n <= 0) return m;
  // FiniteSum passes values below 2^127, of which such a shift leaves only the sticky bit.
  if (n >= 127) return m != 0 ? 1 : 0;
  return (m >> n) | ((m & ((SoftWide{1} << n) - 1)) != 0 ? 1 : 0);
}

// Adds two finite nonzero values by aligning the smaller exponent to the larger. negativeB
// replaces the sign in pb, so that subtraction runs through the same code.
constexpr SoftOutcome FiniteSum(const Parts& pa, const Parts& pb, bool negativeB) {
  using namespace soft_detail;
  const bool aFirst = pa.Exponent >= pb.Exponent;
  const Parts& big = aFirst ? pa : pb;
  const Parts& small = aFirst ? pb : pa;
  const bool bigNegative = aFirst ? pa.Negative : negativeB;
  const bool smallNegative = aFirst ? negativeB : pa.Negative;
  // Shifting by 63 leaves 63 bits below the significand for alignment and one free bit on top, so
  // the sum of two values under 2^127 cannot overflow.
  const SoftWide mb = SoftWide{big.Significand} << 63;
  const SoftWide ms =
      ShiftRightSticky(SoftWide{small.Significand} << 63, big.Exponent - small.Exponent);
  const int q = big.Exponent - 126;
  if (bigNegative == smallNegative) return Pack(bigNegative, mb + ms, q);
  // Exact cancellation gives +0 whichever operand was negative.
  if (mb == ms) return {Zero(false), 0};
  if (mb > ms) return Pack(bigNegative, mb - ms, q);
  // Reached only with equal exponents, where the operand called big may have the smaller
  // significand.
  return Pack(smallNegative, ms - mb, q);
}

// a + (-1)^flip * b.
constexpr SoftOutcome Sum(ExtendedImage a, ExtendedImage b, bool flip) {
  using namespace soft_detail;
  const Parts pa = Unpack(a), pb = Unpack(b);
  if (Special(pa) || Special(pb)) return SpecialOperands(a, pa, b, pb);
  const bool nb = pb.Negative != flip;
  if (pa.Class == Kind::Infinite) {
    if (pb.Class == Kind::Infinite && pa.Negative != nb) return Invalid();
    return {a, 0};
  }
  if (pb.Class == Kind::Infinite) return {Infinity(nb), 0};
  if (pb.Class == Kind::Zero) {
    // A zero sum is negative only when both signs are, with b's sign taken after the flip: -0 -
    // (+0) is -0.
    if (pa.Class == Kind::Zero) return {Zero(pa.Negative && nb), 0};
    return {a, 0};
  }
  if (pa.Class == Kind::Zero) return {WithSign(b, nb), 0};
  // Qualified because Parts belongs to soft_detail, and argument-dependent lookup would search
  // there as well.
  return reference_soft::FiniteSum(pa, pb, nb);
}

constexpr SoftOutcome Add(ExtendedImage a, ExtendedImage b) { return Sum(a, b, false); }
constexpr SoftOutcome Subtract(ExtendedImage a, ExtendedImage b) { return Sum(a, b, true); }

constexpr SoftOutcome Multiply(ExtendedImage a, ExtendedImage b) {
  using namespace soft_detail;
  const Parts pa = Unpack(a), pb = Unpack(b);
  if (Special(pa) || Special(pb)) return SpecialOperands(a, pa, b, pb);
  const bool negative = pa.Negative != pb.Negative;
  if (pa.Class == Kind::Infinite || pb.Class == Kind::Infinite) {
    if (pa.Class == Kind::Zero || pb.Class == Kind::Zero) return Invalid();
    return {Infinity(negative), 0};
  }
  if (pa.Class == Kind::Zero || pb.Class == Kind::Zero) return {Zero(negative), 0};
  // Two 64-bit significands always fit the 128-bit product, so Pack rounds the exact result once.
  // Each significand has its unit at Exponent - 63, hence the 126.
  return Pack(negative, SoftWide{pa.Significand} * pb.Significand, pa.Exponent + pb.Exponent - 126);
}

constexpr SoftOutcome Divide(ExtendedImage a, ExtendedImage b) {
  using namespace soft_detail;
  const Parts pa = Unpack(a), pb = Unpack(b);
  if (Special(pa) || Special(pb)) return SpecialOperands(a, pa, b, pb);
  const bool negative = pa.Negative != pb.Negative;
  // Tested before the zero divisor, so infinity / 0 is infinity without the division fault.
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
  // 64 or 65 quotient bits from the first division, two more from the remainder, and
  // what is still left as a sticky bit below them.
  const SoftWide numerator = SoftWide{pa.Significand} << 64;
  SoftWide quotient = numerator / pb.Significand;
  const SoftWide rest = (numerator % pb.Significand) << 2;
  quotient = (quotient << 2) | (rest / pb.Significand);
  const bool inexact = rest % pb.Significand != 0;
  // The quotient was scaled by 2^64, then by 4 and by 2, together 2^67. For 1 / 1 it is 2^67 here,
  // and the exponent -67 brings it back to 1.
  return Pack(negative, (quotient << 1) | (inexact ? 1 : 0), pa.Exponent - pb.Exponent - 67);
}

// Finds the integer root bit by bit, taking two bits of m per step from the top. Returns the root
// rounded down and m minus its square: 10 gives 3 and 1.
constexpr soft_detail::IntegerRoot RootOf(SoftWide m) {
  SoftWide rest = 0, root = 0;
  for (int i = 63; i >= 0; --i) {
    root <<= 1;
    rest = (rest << 2) | ((m >> (2 * i)) & 3);
    // Setting the new low bit of root adds 2 * root + 1 to its square, so the bit is set only if
    // the rest covers that.
    const SoftWide trial = (root << 1) | 1;
    if (rest >= trial) {
      rest -= trial;
      root |= 1;
    }
  }
  return {static_cast<std::uint64_t>(root), rest};
}

constexpr SoftOutcome SquareRoot(ExtendedImage x) {
  using namespace soft_detail;
  const Parts p = Unpack(x);
  if (Special(p)) return SpecialOperands(x, p, x, p);
  // Comes before the sign test, so the root of -0 is -0 and not invalid.
  if (p.Class == Kind::Zero) return {x, 0};
  if (p.Negative) return Invalid();
  if (p.Class == Kind::Infinite) return {x, 0};
  const int lsb = p.Exponent - 63;
  // Chosen to make lsb - shift even, so that it halves exactly below; the shifted significand is
  // at least 2^126 and its root has a full 64 bits.
  const int shift = (lsb & 1) != 0 ? 63 : 64;
  const IntegerRoot root = reference_soft::RootOf(SoftWide{p.Significand} << shift);
  // Two bits stand for the root's fraction: 3 above a half, 1 below it, 0 when exact. A half
  // itself cannot occur, since (r + 1/2)^2 is not an integer.
  const unsigned below = root.Rest > root.Root ? 3 : root.Rest != 0 ? 1 : 0;
  return Pack(false, (SoftWide{root.Root} << 2) | below, (lsb - shift) / 2 - 2);
}

constexpr SoftOutcome RoundToInteger(ExtendedImage x) {
  using namespace soft_detail;
  const Parts p = Unpack(x);
  if (Special(p)) return SpecialOperands(x, p, x, p);
  if (p.Class != Kind::Finite || p.Exponent >= 63) return {x, 0};
  // The limit of 0 puts the last bit at the units, ties going to even: 2.5 gives 2 and 3.5 gives
  // 4. Pack keeps the sign of a zero result, so -0.3 gives -0.
  const Rounded r = RoundBits(p.Significand, p.Exponent - 63, 64, 0);
  return Pack(p.Negative, r.Significand, 0);
}

constexpr ExtendedImage OfInt64(std::int64_t v) {
  const bool negative = v < 0;
  // Negating in unsigned arithmetic also handles the smallest value, whose magnitude 2^63 does not
  // fit the signed type.
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
  return Pack(negative, magnitude, 0).Value;
}

constexpr SoftOutcome OfDouble(std::uint64_t bits) {
  const bool negative = DoubleSignOf(bits);
  const int field = DoubleFieldOf(bits);
  const std::uint64_t fraction = bits & DoubleFractionMask;
  if (field == DoubleSpecialField) return SoftOfDouble(bits);  // infinities and NaNs: no rounding
  // A denormal double has no hidden bit and a fixed last place; a zero comes this way too and
  // keeps its sign.
  if (field == 0) return Pack(negative, fraction, DoubleSmallestLsb);
  return Pack(negative, fraction | DoubleHiddenBit, field - DoubleLsbBias);
}

constexpr SoftDouble ToDouble(ExtendedImage x) {
  using namespace soft_detail;
  const Parts p = Unpack(x);
  if (p.Class != Kind::Finite) return SoftToDouble(x);  // no rounding
  // Rounds straight from the 64-bit significand to the double's precision, with fewer bits for
  // denormals, so no value is rounded twice.
  Rounded r = RoundBits(p.Significand, p.Exponent - 63, DoubleFractionBits + 1, DoubleSmallestLsb);
  if ((r.Significand >> (DoubleFractionBits + 1)) != 0) {
    r.Significand >>= 1;
    ++r.Lsb;
  }
  const auto s = static_cast<std::uint64_t>(r.Significand);
  // Without the hidden bit the result is denormal or zero, stored with field 0 and no fault.
  if ((s >> DoubleFractionBits) == 0) return {DoubleBits(p.Negative, 0, s), 0};
  const int biased = r.Lsb + DoubleLsbBias;
  if (biased >= DoubleSpecialField)
    return {DoubleBits(p.Negative, DoubleSpecialField, 0), SoftOverflow};
  return {DoubleBits(p.Negative, static_cast<std::uint64_t>(biased), s & DoubleFractionMask), 0};
}

constexpr SoftOutcome ScaleByPowerOfTwo(ExtendedImage x, int n) {
  using namespace soft_detail;
  const Parts p = Unpack(x);
  if (Special(p)) return SpecialOperands(x, p, x, p);
  if (p.Class != Kind::Finite) return {x, 0};
  // 40000 exceeds the whole span of extended exponents, so a clamped n still overflows or reaches
  // zero as the full one would, and the exponent sum stays within int.
  if (n > 40000) n = 40000;
  if (n < -40000) n = -40000;
  return Pack(p.Negative, p.Significand, p.Exponent - 63 + n);
}

}  // namespace reference_soft
