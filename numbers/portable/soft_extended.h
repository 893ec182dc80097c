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
#pragma once

#include <bit>
#include <cstdint>

#include "numbers/extended_image.h"

__extension__ typedef unsigned __int128 SoftWide;
__extension__ typedef __int128 SoftSignedWide;

// The exponent of the smallest normal value; denormals have this weight too.
inline constexpr int SoftSmallestExponent = 1 - ImageExponentBias;

enum SoftFault : unsigned {
  SoftInvalidOperation = 0x01,
  SoftDivisionByZero = 0x04,
  SoftOverflow = 0x08,
};

struct SoftOutcome {
  ExtendedImage Value;
  unsigned Faults;
};

enum class SoftOrder { Less, Equal, Greater, Unordered };

struct SoftComparison {
  SoftOrder Order;
  unsigned Faults;
};

namespace soft_detail {

enum class Kind { Zero, Finite, Infinite, NaN, Unsupported };

// A finite nonzero value is Significand * 2^(Exponent - 63) with bit 63 of the
// significand set: denormals are normalized here, below the smallest exponent.
struct Parts {
  Kind Class;
  bool Negative;
  int Exponent;
  std::uint64_t Significand;
};

constexpr int LeadingZeros(std::uint64_t v) { return std::countl_zero(v); }

constexpr std::uint64_t HighWord(SoftWide m) { return static_cast<std::uint64_t>(m >> 64); }
constexpr std::uint64_t LowWord(SoftWide m) { return static_cast<std::uint64_t>(m); }
constexpr SoftWide WideOf(std::uint64_t high, std::uint64_t low) {
  return (SoftWide{high} << 64) | low;
}

constexpr std::uint64_t LowHalf(std::uint64_t v) { return v & 0xFFFFFFFF; }

// a * b, from the four products of their 32-bit halves.
constexpr SoftWide ProductOf(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a1 = a >> 32, a0 = LowHalf(a), b1 = b >> 32, b0 = LowHalf(b);
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0;
  const std::uint64_t middle = (p00 >> 32) + LowHalf(p01) + LowHalf(p10);  // below 3 * 2^32
  const std::uint64_t high = a1 * b1 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
  return WideOf(high, (middle << 32) | LowHalf(p00));
}

struct WordQuotient {
  std::uint64_t Quotient;
  std::uint64_t Remainder;
};

// (top * 2^32 + next) / divisor, for a divisor with its top bit set, top below it and
// next below 2^32, so that the quotient is one digit of 32 bits.  The digit is
// estimated from the divisor's top half and corrected by its lower half (at most
// twice), as in long division by hand in base 2^32.
constexpr WordQuotient DivideDigit(std::uint64_t top, std::uint64_t next, std::uint64_t divisor) {
  constexpr std::uint64_t base = std::uint64_t{1} << 32;
  const std::uint64_t d1 = divisor >> 32, d0 = LowHalf(divisor);
  std::uint64_t q = top / d1, r = top - q * d1;
  while (q >= base || q * d0 > ((r << 32) | next)) {
    --q;
    r += d1;
    if (r >= base) break;
  }
  // The remainder is below the divisor: modulo 2^64 the dropped high bits cancel.
  return {q, ((top << 32) | next) - q * divisor};
}

// (high * 2^64 + low) / divisor for a divisor with its top bit set and high below it.
constexpr WordQuotient DivideWords(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
  const WordQuotient upper = DivideDigit(high, low >> 32, divisor);
  const WordQuotient lower = DivideDigit(upper.Remainder, LowHalf(low), divisor);
  return {(upper.Quotient << 32) | lower.Quotient, lower.Remainder};
}

constexpr int TopBit(SoftWide m) {
  const auto high = static_cast<std::uint64_t>(m >> 64);
  if (high != 0) return 127 - LeadingZeros(high);
  return 63 - LeadingZeros(static_cast<std::uint64_t>(m));
}

constexpr Parts Unpack(ExtendedImage x) {
  const bool negative = (x.SignAndExponent & ImageSignBit) != 0;
  const int field = x.SignAndExponent & ImageExponentMask;
  const std::uint64_t s = x.Significand;
  if (field == ImageExponentMask) {
    if ((s & ImageLeadingBit) == 0) return {Kind::Unsupported, negative, 0, s};
    return {(s << 1) == 0 ? Kind::Infinite : Kind::NaN, negative, 0, s};
  }
  if (field == 0) {
    if (s == 0) return {Kind::Zero, negative, 0, 0};
    const int shift = LeadingZeros(s);
    return {Kind::Finite, negative, SoftSmallestExponent - shift, s << shift};
  }
  if ((s & ImageLeadingBit) == 0) return {Kind::Unsupported, negative, 0, s};
  return {Kind::Finite, negative, field - ImageExponentBias, s};
}

constexpr std::uint16_t SignOf(bool negative) { return negative ? ImageSignBit : 0; }
constexpr ExtendedImage Zero(bool negative) { return {0, SignOf(negative)}; }
constexpr ExtendedImage Infinity(bool negative) {
  return {ImageLeadingBit, static_cast<std::uint16_t>(SignOf(negative) | ImageExponentMask)};
}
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

// m * 2^q rounded to `precision` bits, ties to even, its last bit no finer than
// 2^lowest.  The result is Significand * 2^Lsb; a carry may make the significand
// 2^precision, and a result at the finest weight may have fewer bits (a denormal).
struct Rounded {
  SoftWide Significand;
  int Lsb;
};

// m rounded at bit `shift` (1 to 63) of one word.
constexpr Rounded RoundWord(std::uint64_t m, int shift, int lsb) {
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  const std::uint64_t kept = m >> shift;
  const std::uint64_t rest = m & ((half << 1) - 1);
  const bool up = rest > half || (rest == half && (kept & 1) != 0);
  return {kept + (up ? 1 : 0), lsb};
}

constexpr Rounded RoundBits(SoftWide m, int q, int precision, int lowest) {
  int lsb = q + TopBit(m) - (precision - 1);
  if (lsb < lowest) lsb = lowest;
  const int shift = lsb - q;
  if (HighWord(m) == 0 && shift > 0) {
    if (shift < 64) return RoundWord(LowWord(m), shift, lsb);
    // All of m lies below the last place: at most half of it, or less still.
    return {SoftWide{shift == 64 && LowWord(m) > ImageLeadingBit}, lsb};
  }
  if (shift <= 0) return {m << -shift, lsb};
  if (shift > 128) return {0, lsb};  // below half of the last bit
  const SoftWide half = SoftWide{1} << (shift - 1);
  const SoftWide kept = shift == 128 ? 0 : m >> shift;
  const SoftWide rest = shift == 128 ? m : m & ((SoftWide{1} << shift) - 1);
  const bool up = rest > half || (rest == half && (kept & 1) != 0);
  return {kept + (up ? 1 : 0), lsb};
}

constexpr int SmallestLsb = SoftSmallestExponent - 63;

// Pack for a result at the finest weight or below it: a denormal, the smallest
// normal that a denormal rounds up to, or zero.  Rare, and kept out of line so that
// the common path of Pack stays small enough to be inlined where it is used.
[[gnu::noinline]] constexpr SoftOutcome PackTiny(bool negative, SoftWide m, int q) {
  Rounded r = RoundBits(m, q, 64, SmallestLsb);
  if ((r.Significand >> 64) != 0) {
    r.Significand >>= 1;
    ++r.Lsb;
  }
  const auto s = static_cast<std::uint64_t>(r.Significand);
  if ((s & ImageLeadingBit) == 0) return {{s, SignOf(negative)}, 0};  // denormal or zero
  const int biased = r.Lsb + 63 + ImageExponentBias;
  if (biased >= ImageExponentMask) return {Infinity(negative), SoftOverflow};
  return {{s, static_cast<std::uint16_t>(SignOf(negative) | biased)}, 0};
}

// A nonzero m shifted left until its bit 127 is set, as two words, and by how much.
struct Normalized {
  std::uint64_t High;
  std::uint64_t Low;
  int Shift;
};

constexpr Normalized Normalize(SoftWide m) {
  const std::uint64_t high = HighWord(m), low = LowWord(m);
  if (high == 0) {
    const int n = LeadingZeros(low);
    return {low << n, 0, 64 + n};
  }
  const int n = LeadingZeros(high);
  if (n == 0) return {high, low, 0};
  return {(high << n) | (low >> (64 - n)), low << n, n};
}

// The extended value nearest to (-1)^negative * m * 2^q.  With m normalized, the high
// word is the significand and the low word rounds it.
constexpr SoftOutcome Pack(bool negative, SoftWide m, int q) {
  if (m == 0) return {Zero(negative), 0};
  const Normalized n = Normalize(m);
  int lsb = q + 64 - n.Shift;
  if (lsb < SmallestLsb) return PackTiny(negative, m, q);
  std::uint64_t s = n.High;
  if (n.Low > ImageLeadingBit || (n.Low == ImageLeadingBit && (s & 1) != 0)) {
    if (++s == 0) {  // all ones rounded up: the next power of two
      s = ImageLeadingBit;
      ++lsb;
    }
  }
  const int biased = lsb + 63 + ImageExponentBias;
  if (biased >= ImageExponentMask) return {Infinity(negative), SoftOverflow};
  return {{s, static_cast<std::uint16_t>(SignOf(negative) | biased)}, 0};
}

// m >> n with every bit shifted out kept in the lowest bit.
constexpr SoftWide ShiftRightSticky(SoftWide m, int n) {
  if (n <= 0) return m;
  if (n >= 127) return m != 0 ? 1 : 0;
  const std::uint64_t high = HighWord(m), low = LowWord(m);
  if (n >= 64) {
    const int k = n - 64;
    const bool lost = low != 0 || (k != 0 && (high << (64 - k)) != 0);
    return (high >> k) | (lost ? 1 : 0);
  }
  const bool lost = (low << (64 - n)) != 0;
  return WideOf(high >> n, (low >> n) | (high << (64 - n)) | (lost ? 1 : 0));
}

constexpr ExtendedImage WithSign(ExtendedImage x, bool negative) {
  return {x.Significand,
          static_cast<std::uint16_t>((x.SignAndExponent & ImageExponentMask) | SignOf(negative))};
}

constexpr bool Special(const Parts& p) {
  return p.Class == Kind::NaN || p.Class == Kind::Unsupported;
}

constexpr SoftOutcome SpecialOperands(ExtendedImage a, const Parts& pa, ExtendedImage b,
                                      const Parts& pb) {
  if (pa.Class == Kind::Unsupported || pb.Class == Kind::Unsupported) return Invalid();
  return PropagateNaN(a, pa, b, pb);
}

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

// The integer square root of m and what is left over: m = root^2 + rest.
struct IntegerRoot {
  std::uint64_t Root;
  SoftWide Rest;
};

constexpr IntegerRoot RootOf(SoftWide m) {
  SoftWide rest = 0, root = 0;
  // Two bits of m at a time from the top, brought down by shifts of a constant count.
  for (int i = 0; i < 64; ++i, m <<= 2) {
    root <<= 1;
    rest = (rest << 2) | (m >> 126);
    const SoftWide trial = (root << 1) | 1;
    if (rest >= trial) {
      rest -= trial;
      root |= 1;
    }
  }
  return {static_cast<std::uint64_t>(root), rest};
}

// a * 2^67 / b for two significands with their top bit set, with a sticky bit below:
// the quotient lies between 2^66 and 2^68.  Its integer part a / b is 0 or 1, 64 bits
// follow from the remainder, two more bit by bit, and what is still left is sticky.
constexpr SoftWide QuotientBits(std::uint64_t a, std::uint64_t b) {
  const bool whole = a >= b;
  const WordQuotient fraction = DivideWords(whole ? a - b : a, 0, b);
  std::uint64_t rest = fraction.Remainder;
  unsigned last = 0;
  for (int i = 0; i < 2; ++i) {
    // 2 * rest may exceed 64 bits; rest - b below is then exact modulo 2^64.
    const bool carry = (rest >> 63) != 0;
    rest <<= 1;
    last <<= 1;
    if (carry || rest >= b) {
      rest -= b;
      last |= 1;
    }
  }
  const std::uint64_t low = (fraction.Quotient << 3) | (last << 1) | (rest != 0 ? 1 : 0);
  return WideOf((whole ? 8 : 0) | (fraction.Quotient >> 61), low);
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

// Quiet comparisons (== and !=) are unordered with a NaN and fault only for a
// signaling one; ordered ones (<, <=, >, >=) fault for every NaN.
constexpr SoftComparison SoftCompare(ExtendedImage a, ExtendedImage b, bool ordered) {
  using namespace soft_detail;
  const Parts pa = Unpack(a), pb = Unpack(b);
  if (Special(pa) || Special(pb)) {
    const bool invalid = ordered || IsSignaling(pa) || IsSignaling(pb) ||
                         pa.Class == Kind::Unsupported || pb.Class == Kind::Unsupported;
    return {SoftOrder::Unordered, invalid ? SoftInvalidOperation : 0u};
  }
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
  constexpr std::uint64_t fractionMask = (std::uint64_t{1} << 52) - 1;
  const bool negative = (bits >> 63) != 0;
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & fractionMask;
  if (field == 0x7FF) {
    if (fraction == 0) return {soft_detail::Infinity(negative), 0};
    const bool signaling = (fraction >> 51) == 0;
    return {{ImageLeadingBit | ImageQuietBit | (fraction << 11),
             static_cast<std::uint16_t>(soft_detail::SignOf(negative) | ImageExponentMask)},
            signaling ? SoftInvalidOperation : 0u};
  }
  if (field == 0) return soft_detail::Pack(negative, fraction, -1074);
  return soft_detail::Pack(negative, fraction | (std::uint64_t{1} << 52), field - 1075);
}

constexpr std::uint64_t SoftDoubleBits(bool negative, std::uint64_t field, std::uint64_t fraction) {
  return (std::uint64_t{negative} << 63) | (field << 52) | fraction;
}

struct SoftDouble {
  std::uint64_t Bits;
  unsigned Faults;
};

namespace soft_detail {

// The nearest double to a finite nonzero value, denormals included; too large a
// magnitude is an overflow (infinity).
constexpr SoftDouble FiniteToDouble(const Parts& p) {
  constexpr std::uint64_t fractionMask = (std::uint64_t{1} << 52) - 1;
  Rounded r = RoundBits(p.Significand, p.Exponent - 63, 53, -1074);
  if ((r.Significand >> 53) != 0) {
    r.Significand >>= 1;
    ++r.Lsb;
  }
  const auto s = static_cast<std::uint64_t>(r.Significand);
  if ((s >> 52) == 0) return {SoftDoubleBits(p.Negative, 0, s), 0};
  const int biased = r.Lsb + 52 + 1023;
  if (biased >= 0x7FF) return {SoftDoubleBits(p.Negative, 0x7FF, 0), SoftOverflow};
  return {SoftDoubleBits(p.Negative, static_cast<std::uint64_t>(biased), s & fractionMask), 0};
}

}  // namespace soft_detail

// The nearest double's bits, denormals included; too large a magnitude is an overflow
// (infinity), a NaN keeps the top 52 bits of its fraction.
constexpr SoftDouble SoftToDouble(ExtendedImage x) {
  using namespace soft_detail;
  constexpr std::uint64_t fractionMask = (std::uint64_t{1} << 52) - 1;
  const Parts p = Unpack(x);
  switch (p.Class) {
    case Kind::Unsupported:
      return {0xFFF8000000000000, SoftInvalidOperation};
    case Kind::NaN:
      return {SoftDoubleBits(p.Negative, 0x7FF,
                             ((p.Significand >> 11) & fractionMask) | (std::uint64_t{1} << 51)),
              IsSignaling(p) ? SoftInvalidOperation : 0u};
    case Kind::Infinite:
      return {SoftDoubleBits(p.Negative, 0x7FF, 0), 0};
    case Kind::Zero:
      return {SoftDoubleBits(p.Negative, 0, 0), 0};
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
