// The values of the portable extended arithmetic (soft_extended.h) taken apart and put
// together: the classes of an operand, its parts, and the one rounding of every
// result, to nearest with ties to the even significand, with gradual underflow and
// overflow to infinity.  The outcome types of the operations are declared here too.
#pragma once

#include <cstdint>

#include "numbers/extended_image.h"
#include "numbers/portable/soft_words.h"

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

struct SoftDouble {
  std::uint64_t Bits;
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
constexpr ExtendedImage WithSign(ExtendedImage x, bool negative) {
  return {x.Significand,
          static_cast<std::uint16_t>((x.SignAndExponent & ImageExponentMask) | SignOf(negative))};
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

}  // namespace soft_detail
