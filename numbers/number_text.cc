#include "numbers/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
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
  if (scaled >= BeyondSignificantDigits) {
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

__extension__ typedef unsigned __int128 WideInteger;

// The text's length before the blanks: the sign, the whole digits (a single 0 below
// one), and with decimals the point and the decimals.
int TextLength(const DigitString& string, bool negative, int decimals) {
  const int whole = string.Exponent < 0 ? 1 : string.Exponent + 1;
  return (negative ? 1 : 0) + whole + (decimals > 0 ? decimals + 1 : 0);
}

// Writes the text of a cut digit string; whenever the digits run out, further digits are 0.
void ComposeText(char* out, const DigitString& string, bool negative, int decimals) {
  int next = 0;
  const auto take = [&] { return next < string.Length ? string.Digits[next++] : '0'; };
  if (negative) *out++ = '-';
  if (string.Exponent < 0) {
    *out++ = '0';
  } else {
    for (int i = 0; i <= string.Exponent; ++i) *out++ = take();
  }
  if (decimals == 0) return;
  *out++ = '.';
  const int leadingZeros = std::min(string.Exponent < -1 ? -string.Exponent - 1 : 0, decimals);
  out = std::fill_n(out, leadingZeros, '0');
  for (int i = leadingZeros; i < decimals; ++i) *out++ = take();
}

int ClampedDecimals(int decimals) { return std::clamp(decimals, 0, MostDecimals); }

}  // namespace

Extended ScaleByPowerOfTen(Extended x, int k) {
  if (k >= 0) return x * PowerOfTenFactor(k);
  return x / PowerOfTenFactor(-k);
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

namespace {

// 5^k for k = 0 to 27.  With 2^k it makes 10^k, which PowerOfTenFactor builds exactly up to
// 10^27, so that there the scaled value is one rounding of an exact product.
constexpr int ExactFactorReach = 27;
constexpr auto PowersOfFive = [] {
  std::array<std::uint64_t, ExactFactorReach + 1> powers{};
  powers[0] = 1;
  for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 5;
  return powers;
}();

// A positive finite value as Significand * 2^(Exponent - 63), the leading bit at bit 63.
struct BinaryValue {
  std::uint64_t Significand;
  int Exponent;
};

int BitLength(WideInteger v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(v));
}

// v / 2^shift rounded to the nearest integer, ties to even; 0 < shift < 128.
WideInteger ShiftRoundingToEven(WideInteger v, int shift) {
  const WideInteger kept = v >> shift;
  const WideInteger rest = v - (kept << shift);
  const WideInteger half = WideInteger{1} << (shift - 1);
  return rest > half || (rest == half && (kept & 1) != 0) ? kept + 1 : kept;
}

// NearestInteger(m * 2^s) after m is rounded to 64 significant bits, as the extended
// product m * 2^s and the rounding to an integer give it; the result lies below 2^61.
std::uint64_t NearestIntegerOfProduct(WideInteger m, int s) {
  const int excess = BitLength(m) - 64;
  if (excess > 0) {
    m = ShiftRoundingToEven(m, excess);
    s += excess;
  }
  if (s >= 0) return static_cast<std::uint64_t>(m << s);
  return static_cast<std::uint64_t>(ShiftRoundingToEven(m, -s));
}

// NearestInteger(n / 10) in extended, for n below 2^61 as here: the quotient keeps at
// least four fraction bits, so its rounding to extended never reaches a half, and only
// an exact half is a tie.
std::uint64_t NearestTenth(std::uint64_t n) {
  const std::uint64_t quotient = n / 10;
  const std::uint64_t remainder = n % 10;
  return remainder > 5 || (remainder == 5 && (quotient & 1) != 0) ? quotient + 1 : quotient;
}

void WriteDigits(std::uint64_t n, DigitString& string) {
  constexpr std::uint64_t Billion = 1000000000;
  // Only the low 18 digits count; the 19th of 10^18 itself is dropped.
  auto low = static_cast<std::uint32_t>(n % Billion);
  auto high = static_cast<std::uint32_t>(n / Billion % Billion);
  for (int i = SignificantDigits - 1; i >= SignificantDigits / 2; --i, low /= 10)
    string.Digits[i] = static_cast<char>('0' + low % 10);
  for (int i = SignificantDigits / 2 - 1; i >= 0; --i, high /= 10)
    string.Digits[i] = static_cast<char>('0' + high % 10);
  string.Length = SignificantDigits;
}

// The 18 significant digits of SignificantDigitsOf as one integer, from 10^17 up to
// 10^18, and their exponent E, worked out in integers where the factor 10^(17 - E) is
// exact: the same two roundings, to extended and to an integer, on the exact product.
struct ScaledDigits {
  std::uint64_t Digits;
  int Exponent;
};

bool ExactScaledDigits(BinaryValue x, ScaledDigits& scaled) {
  scaled.Exponent = (x.Exponent * Log10Of2Times65536) >> 16;
  const int k = 17 - scaled.Exponent;
  if (k < 0 || k > ExactFactorReach) return false;
  const WideInteger product = WideInteger{x.Significand} * PowersOfFive[k];
  scaled.Digits = NearestIntegerOfProduct(product, x.Exponent - 63 + k);
  if (scaled.Digits >= BeyondSignificantDigits) {
    scaled.Digits = NearestTenth(scaled.Digits);
    ++scaled.Exponent;
  }
  return true;
}

bool ExactDigitString(BinaryValue x, DigitString& string) {
  ScaledDigits scaled{};
  if (!ExactScaledDigits(x, scaled)) return false;
  string.Exponent = scaled.Exponent;
  WriteDigits(scaled.Digits, string);
  return true;
}

DigitString DigitStringOf(Extended x) {
  const ExtendedImage image = ImageOf(x);
  const int biased = image.SignAndExponent & ImageExponentMask;
  DigitString string{{}, 0, 0};
  if (biased == 0 && image.Significand == 0) return string;
  const bool normal =
      biased != 0 && biased != ImageExponentMask && (image.Significand & ImageLeadingBit) != 0;
  if (normal && ExactDigitString({image.Significand, biased - ImageExponentBias}, string))
    return string;
  return SignificantDigitsOf(Magnitude(x));
}

DigitString DigitStringOf(Real6 value) {
  DigitString string{{}, 0, 0};
  if (value.Bytes[0] == 0) return string;
  // The 40 significant bits at the top of 64, as an extended significand holds them.
  const std::uint64_t significand = Real6Significand(value) << (63 - Real6FractionBits);
  if (ExactDigitString({significand, Real6BinaryExponent(value)}, string)) return string;
  return SignificantDigitsOf(Magnitude(LoadReal6(value)));
}

}  // namespace

std::string FormatReal(Extended x, int width, int decimals) {
  decimals = ClampedDecimals(decimals);
  DigitString string = DigitStringOf(x);
  CutToShownDigits(string, decimals + string.Exponent + 1);
  const bool negative = IsNegative(x) && x != 0;
  const int length = TextLength(string, negative, decimals);
  std::string text(static_cast<std::size_t>(std::max(length, width)), ' ');
  ComposeText(text.data() + text.size() - length, string, negative, decimals);
  return text;
}

namespace {

// 10^0 to 10^18.
constexpr auto PowersOfTen = [] {
  std::array<std::uint64_t, SignificantDigits + 1> powers{};
  powers[0] = 1;
  for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 10;
  return powers;
}();

// The shown digits of a value of `scaled` digits with `decimals` decimals as one integer
// Q, the text being Q / 10^decimals written out: CutToShownDigits keeps the first n =
// decimals + E + 1 of the 18 digits and rounds half up on the digit after them, and a
// carry out of them ("99" up to "100") is the integer's one more digit.  Below 0 shown
// digits the value shows as 0; true iff at most 18 digits are shown, so that Q fits.
bool ShownInteger(const ScaledDigits& scaled, int decimals, std::uint64_t& shown) {
  const int n = decimals + scaled.Exponent + 1;
  if (n < 0) {
    shown = 0;
    return true;
  }
  if (n > SignificantDigits) return false;
  if (n == SignificantDigits) {
    shown = scaled.Digits;
    return true;
  }
  const std::uint64_t unit = PowersOfTen[static_cast<std::size_t>(SignificantDigits - n)];
  shown = scaled.Digits / unit;
  // The digit after the kept ones is 5 or more: the rest is at least half a unit.
  if (scaled.Digits - shown * unit >= unit / 2) ++shown;
  return true;
}

// Q's decimal digits from the last, at least decimals + 1 of them (leading zeros
// included, so that a Q below 10^decimals has its whole 0): at most 19, as Q lies
// below 10^18 and decimals is at most 18.
struct ShownDigits {
  char Digits[SignificantDigits + 1];
  int Count = 0;
};

// Takes the digits of `value` until it is 0 and `count` reaches `least`.  A template
// so that a Q that fits 32 bits is divided in 32 bits, which WebAssembly does by a
// multiplication where 64 bits take a division.
template <typename Unsigned>
void TakeDigits(Unsigned value, int least, ShownDigits& digits) {
  do {
    digits.Digits[digits.Count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 || digits.Count < least);
}

ShownDigits DigitsOfShownInteger(std::uint64_t shown, int decimals) {
  ShownDigits digits;
  if (shown <= UINT32_MAX)
    TakeDigits(static_cast<std::uint32_t>(shown), decimals + 1, digits);
  else
    TakeDigits(shown, decimals + 1, digits);
  return digits;
}

// The text of Q / 10^decimals at `out`: the sign, the whole digits, and with decimals
// the point and the decimals; returns its end.
char* ShownIntegerText(char* out, const ShownDigits& digits, bool negative, int decimals) {
  if (negative) *out++ = '-';
  for (int i = digits.Count - 1; i >= decimals; --i) *out++ = digits.Digits[i];
  if (decimals == 0) return out;
  *out++ = '.';
  for (int i = decimals - 1; i >= 0; --i) *out++ = digits.Digits[i];
  return out;
}

// FormatReal6 where the digits are exact integers and at most 18 are shown, as for
// every deviation and part value the page writes; false, with nothing written, for the
// other values, which take the digit string.
bool FormatReal6AsInteger(char*& out, Real6 value, int width, int decimals) {
  ScaledDigits scaled{0, 0};
  if (value.Bytes[0] != 0) {
    const std::uint64_t significand = Real6Significand(value) << (63 - Real6FractionBits);
    if (!ExactScaledDigits({significand, Real6BinaryExponent(value)}, scaled)) return false;
  }
  std::uint64_t shown = 0;
  if (!ShownInteger(scaled, decimals, shown)) return false;
  const bool negative = value.Bytes[0] != 0 && (value.Bytes[5] & Real6SignMask) != 0;
  const ShownDigits digits = DigitsOfShownInteger(shown, decimals);
  const int length = (negative ? 1 : 0) + digits.Count + (decimals > 0 ? 1 : 0);
  out = std::fill_n(out, std::max(width - length, 0), ' ');
  out = ShownIntegerText(out, digits, negative, decimals);
  return true;
}

}  // namespace

char* FormatReal6(char* out, Real6 value, int width, int decimals) {
  decimals = ClampedDecimals(decimals);
  if (FormatReal6AsInteger(out, value, width, decimals)) return out;
  DigitString string = DigitStringOf(value);
  CutToShownDigits(string, decimals + string.Exponent + 1);
  const bool negative = value.Bytes[0] != 0 && (value.Bytes[5] & Real6SignMask) != 0;
  const int length = TextLength(string, negative, decimals);
  const int blanks = std::max(width - length, 0);
  out = std::fill_n(out, blanks, ' ');
  ComposeText(out, string, negative, decimals);
  return out + length;
}
