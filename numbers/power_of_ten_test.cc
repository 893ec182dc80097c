// The component values are mantissa * PowerOfTen(n), stored.  These tests check that
// for every E12 mantissa and every n from -13 to 13 that stored product is the
// six-byte real nearest to the exact product, worked out here with integers only.
#include <gtest/gtest.h>

#include <cstdint>

#include "numbers/number_text.h"
#include "testing/number_support.h"

namespace {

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
  if (n >= 0)
    return RoundQuotient(Wide{mantissa.Significand} * WidePowerOfTen(n), 1, mantissa.Exponent);
  return RoundQuotient(mantissa.Significand, WidePowerOfTen(-n), mantissa.Exponent);
}

TEST(PowerOfTen, StoredProductIsNearestToTheExactProduct) {
  int mismatches = 0;
  for (int index = 1; index <= 12; ++index) {
    const int digits = MantissaTenths[index];
    const Real6 mantissa = StoreReal6(digits / 10.0_x);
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
