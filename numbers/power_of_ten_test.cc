// The component values are mantissa * PowerOfTen(n), stored.  These tests check that
// for every E12 mantissa and every n from -13 to 13 that stored product is the
// six-byte real nearest to the exact product, worked out here with integers only.
#include <gtest/gtest.h>

#include <cstdint>

#include "numbers/number_text.h"

namespace {

__extension__ typedef unsigned __int128 Wide;

// A positive six-byte real as the 40-bit integer significand and a power of two.
struct Binary {
  std::uint64_t Significand;  // 2^39 <= Significand < 2^40
  int Exponent;               // value = Significand * 2^Exponent
};

Binary ToBinary(Real6 r) {
  std::uint64_t fraction = 0;
  for (int byte = 5; byte >= 1; --byte) fraction = (fraction << 8) | r.Bytes[byte];
  fraction &= (std::uint64_t{1} << 39) - 1;
  return {fraction | (std::uint64_t{1} << 39), r.Bytes[0] - 129 - 39};
}

Wide PowerOfTenInteger(int n) {
  Wide p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

int BitLength(Wide v) {
  int bits = 0;
  for (; v != 0; v >>= 1) ++bits;
  return bits;
}

// Rounds numerator / denominator * 2^exponent to 40 bits, halves away from zero (the
// rule of StoreReal6; an exact half never arises for n < 0).
Binary RoundQuotient(Wide numerator, Wide denominator, int exponent) {
  // Scale the numerator so that the quotient has 41 or 42 bits: 40 kept, one to round.
  int shift = 42 - (BitLength(numerator) - BitLength(denominator));
  if (shift > 0) {
    numerator <<= shift;
  } else {
    denominator <<= -shift;
  }
  exponent -= shift;
  // With halves rounded away from zero only the first dropped bit matters, so the
  // quotient's remainder and any further dropped bits play no part.
  Wide quotient = numerator / denominator;
  while (BitLength(quotient) > 41) {
    quotient >>= 1;
    ++exponent;
  }
  const bool roundBit = quotient & 1;
  quotient >>= 1;
  ++exponent;
  if (roundBit) ++quotient;
  if (BitLength(quotient) > 40) {
    quotient >>= 1;
    ++exponent;
  }
  return {static_cast<std::uint64_t>(quotient), exponent};
}

Binary NearestToExactProduct(Binary mantissa, int n) {
  if (n >= 0) return RoundQuotient(Wide{mantissa.Significand} * PowerOfTenInteger(n), 1, mantissa.Exponent);
  return RoundQuotient(mantissa.Significand, PowerOfTenInteger(-n), mantissa.Exponent);
}

// The twelve mantissas as decimal digit pairs, 10 meaning 1.0.
constexpr int MantissaDigits[12] = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};

TEST(PowerOfTen, StoredProductIsNearestToTheExactProduct) {
  int mismatches = 0;
  for (int digits : MantissaDigits) {
    const Real6 mantissa = StoreReal6(digits / 10.0L);
    for (std::int16_t n = -13; n <= 13; ++n) {
      const Binary computed = ToBinary(StoreReal6(LoadReal6(mantissa) * PowerOfTen(n)));
      const Binary exact = NearestToExactProduct(ToBinary(mantissa), n);
      if (computed.Significand != exact.Significand || computed.Exponent != exact.Exponent) {
        ++mismatches;
        ADD_FAILURE() << digits / 10.0 << " * 10^" << n;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
