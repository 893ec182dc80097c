#include "numbers/number_text.h"

#include <cmath>
#include <cstdlib>

#include "numbers/power_of_ten_table.h"
#include "numbers/run_time_error.h"

namespace {

constexpr Extended BinaryPowersOfTen[] = {1e8_x,   1e16_x,  1e32_x,   1e64_x,   1e128_x,
                                          1e256_x, 1e512_x, 1e1024_x, 1e2048_x, 1e4096_x};
constexpr Extended SmallPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

Extended PowerOfTenFactor(int k) {
  Extended factor = SmallPowersOfTen[k % 8];
  int bits = k / 8;
  for (int i = 0; bits != 0; ++i, bits >>= 1)
    if (bits & 1) factor *= BinaryPowersOfTen[i];
  return factor;
}

// log10(2) * 2^16 rounded to an integer: (k * 19728) >> 16 is floor(k * log10(2)) for
// every |k| below 681, far beyond the binary exponents of a Real6 (-128 to 127).  Above
// that it may come out one too low, which the test for 10^18 below puts right; below
// -680 one too high, which no value the program shows comes near.
constexpr int Log10Of2Times65536 = 19728;

// The 18-digit decimal string of |x| and its exponent E: |x| ~ 0.d1d2...d18 * 10^(E+1).
struct DigitString {
  char Digits[SignificantDigits + 1];
  int Length;
  int Exponent;
};

DigitString SignificantDigitsOf(Extended magnitude) {
  DigitString string{{}, 0, 0};
  if (magnitude == 0) return string;
  const int k = BinaryExponent(magnitude);
  // An arithmetic shift floors also for negative k.
  string.Exponent = (k * Log10Of2Times65536) >> 16;
  Extended scaled = NearestInteger(ScaleByPowerOfTen(magnitude, 17 - string.Exponent));
  if (scaled >= 1000000000000000000) {
    scaled = NearestInteger(scaled / 10);
    ++string.Exponent;
  }
  auto digits = static_cast<std::uint64_t>(scaled);
  for (int i = SignificantDigits - 1; i >= 0; --i, digits /= 10)
    string.Digits[i] = static_cast<char>('0' + digits % 10);
  string.Length = SignificantDigits;
  return string;
}

// Keeps the first n digits, rounding half up on the digit after them.  Carried-out
// trailing digits are dropped, so "199" cut to 2 with a following 5 becomes "2".
void CutToShownDigits(DigitString& string, int n) {
  if (n < 0) {
    string.Length = 0;
    return;
  }
  if (n >= string.Length) return;
  const bool roundUp = string.Digits[n] >= '5';
  string.Length = n;
  if (!roundUp) return;
  while (string.Length > 0 && string.Digits[string.Length - 1] == '9') --string.Length;
  if (string.Length > 0) {
    ++string.Digits[string.Length - 1];
    return;
  }
  string.Digits[0] = '1';
  string.Length = 1;
  ++string.Exponent;
}

struct DigitReader {
  const DigitString& String;
  int Next = 0;
  char Take() { return Next < String.Length ? String.Digits[Next++] : '0'; }
};

}  // namespace

Extended ScaleByPowerOfTen(Extended x, int k) {
  if (k >= 0) return x * PowerOfTenFactor(k);
  return x / PowerOfTenFactor(-k);
}

std::string FormatReal(Extended x, int width, int decimals) {
  if (decimals > MostDecimals) decimals = MostDecimals;
  if (decimals < 0) decimals = 0;
  DigitString string = SignificantDigitsOf(Magnitude(x));
  CutToShownDigits(string, decimals + string.Exponent + 1);
  std::string text;
  if (IsNegative(x) && x != 0) text += '-';
  DigitReader reader{string};
  if (string.Exponent < 0) {
    text += '0';
  } else {
    for (int i = 0; i <= string.Exponent; ++i) text += reader.Take();
  }
  if (decimals > 0) {
    text += '.';
    int leadingZeros = string.Exponent < -1 ? -string.Exponent - 1 : 0;
    if (leadingZeros > decimals) leadingZeros = decimals;
    text.append(static_cast<std::size_t>(leadingZeros), '0');
    for (int i = leadingZeros; i < decimals; ++i) text += reader.Take();
  }
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string FormatInteger(std::int32_t value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

ParsedReal ParseReal(std::string_view text) {
  if (text.empty()) return {0, 1};
  Extended accumulated = 0;
  int decimals = 0;
  bool pointSeen = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      accumulated = accumulated * 10 + (c - '0');
      if (pointSeen) ++decimals;
    } else if (c == '.' && !pointSeen) {
      pointSeen = true;
    } else {
      return {0, static_cast<int>(i) + 1};
    }
  }
  return {ScaleByPowerOfTen(accumulated, -decimals), 0};
}

// The C libraries' expl differ in the last bit for some n (glibc's and MinGW-w64's for
// n = -9, -6, -5, 2, 6, 11, 12 and 13, neither always the nearest value), so the values
// a six-byte real can hold come from a table worked out once, the same in every build.
// Beyond it a product with any mantissa is too large for a six-byte real or vanishes in
// it, and the last bit cannot show.
Extended PowerOfTen(std::int16_t n) {
  if (n >= -PowerOfTenTableReach && n <= PowerOfTenTableReach)
    return PowerOfTenTable[n + PowerOfTenTableReach];
  const Extended logarithm = NaturalLogarithm(10);
  const Extended exponent = n * logarithm;
  return Exponential(exponent);
}

std::int32_t RoundToInteger(Extended x) {
  const Extended nearest = NearestInteger(x);
  if (!(nearest >= -2147483648LL && nearest <= 2147483647))
    RunTimeErrorReport(InvalidFloatingPointOperation);
  return static_cast<std::int32_t>(nearest);
}
