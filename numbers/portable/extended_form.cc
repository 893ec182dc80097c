#include "extended_form.h"

#include <cmath>

namespace {

constexpr Extended Ln2 = 0xB17217F7D1CF79ACp-64_x;  // the extended value nearest to ln 2

}  // namespace

// ln(m * 2^k) = k ln 2 + ln m, with m in [1, 2) taken in double.
Extended NaturalLogarithm(Extended x) {
  if (!(x > 0)) ReportArithmeticFault(SoftInvalidOperation);
  const int k = BinaryExponent(x);
  const auto m = static_cast<double>(ScaleByPowerOfTwo(x, -k));
  return k * Ln2 + std::log(m);
}

// e^x = 2^k * e^r with k the integer nearest to x / ln 2 and |r| <= ln 2 / 2 taken in
// double.  Far out of range, k alone decides (an overflow, or zero).
Extended Exponential(Extended x) {
  if (x > 20000) ReportArithmeticFault(SoftOverflow);
  if (x < -20000) return 0;
  const Extended k = NearestInteger(x / Ln2);
  const auto r = static_cast<double>(x - k * Ln2);
  return ScaleByPowerOfTwo(std::exp(r), static_cast<int>(k));
}
