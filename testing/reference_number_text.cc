/*
 * Formats an extended value with a fixed number of decimals by way of decimal digits held as
 * characters. The magnitude becomes a digit string with a power of ten, the string is rounded to
 * the digits that will show, and only then are digits taken into the text. Rounding has to come
 * first because its carry can lengthen the integer part.
 */
#include "testing/reference_number_text.h"

#include <cstdint>

#include "numbers/number_text.h"

namespace {

constexpr int Log10Of2Times65536 = 19728;

struct DigitString {
  char Digits[SignificantDigits + 1];
  int Length;
  int Exponent;
};

DigitString SignificantDigitsOf(Extended magnitude) {
  DigitString string{{}, 0, 0};
  if (magnitude == 0) return string;
  const int k = BinaryExponent(magnitude);
  // An estimate from k * log10(2) that can be one too low: 12 has k = 3 and estimate 0, scales to
  // 1.2 * 10^18, and is divided by 10 below with the exponent raised to 1.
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
  // Every kept digit was a nine, or none was kept: 9.96 to one decimal becomes digit 1 with
  // exponent 1, shown as 10.0.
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

std::string ReferenceFormatReal(Extended x, int width, int decimals) {
  if (decimals > MostDecimals) decimals = MostDecimals;
  if (decimals < 0) decimals = 0;
  DigitString string = SignificantDigitsOf(Magnitude(x));
  CutToShownDigits(string, decimals + string.Exponent + 1);
  std::string text;
  // A value that rounds to zero keeps its sign (-0.001 to two decimals is -0.00); -0 itself gets
  // none.
  if (IsNegative(x) && x != 0) text += '-';
  DigitReader reader{string};
  if (string.Exponent < 0) {
    text += '0';
  } else {
    for (int i = 0; i <= string.Exponent; ++i) text += reader.Take();
  }
  if (decimals > 0) {
    text += '.';
    // 0.00123 has exponent -3, so two zeros precede its digits.
    int leadingZeros = string.Exponent < -1 ? -string.Exponent - 1 : 0;
    if (leadingZeros > decimals) leadingZeros = decimals;
    text.append(static_cast<std::size_t>(leadingZeros), '0');
    for (int i = leadingZeros; i < decimals; ++i) text += reader.Take();
  }
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}
