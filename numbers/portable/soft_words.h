// The 64- and 128-bit word arithmetic of the portable extended arithmetic
// (soft_extended.h): products, quotients, roots and shifts of significands, worked out
// in 64-bit words where a 128-bit form would be a call of a generic loop in WebAssembly
// (a variable shift, a product, a quotient).  Each gives what the plain 128-bit form
// gives, which testing/reference_soft_extended.h keeps and the tests hold it against.
#pragma once

#include <bit>
#include <cstdint>

__extension__ typedef unsigned __int128 SoftWide;
__extension__ typedef __int128 SoftSignedWide;

namespace soft_detail {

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
