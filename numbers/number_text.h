// The text of numbers and the few functions the program's formulas use.
//
// FormatReal(x, width, decimals): fixed-point text from an 18-significant-digit
// string of x, cut to the shown digits with rounding half up on that string; at most
// 18 decimals; "-" stands before a negative x even when every shown digit is 0; blanks
// in front up to width, a longer text is never cut.
//   FormatReal(stored 1.2, 1, 14)  -> "1.20000000000073"
//   FormatReal(stored 0.995, 1, 2) -> "0.99"   (the stored value lies below 0.995)
//   FormatReal(2.5, 1, 0) -> "3"       FormatReal(-0.004, 1, 2) -> "-0.00"
//   FormatReal(-1.5, 6, 2) -> " -1.50" FormatReal(0, 2, 0) -> " 0"
// FormatReal6(out, value, width, decimals): FormatReal(LoadReal6(value), width, decimals)
//   written at `out` without the heap; returns the end of the text.  The text of a
//   six-byte real is at most LongestReal6Text characters before the blanks.
// FormatInteger(v, width): decimal digits, "-" for a negative v, blanks up to width.
// ParseReal(text): digits, optionally "." and digits, either side may be empty ("."
//   alone reads as 0); anything else fails with value 0 and the 1-based position of the
//   first character not taken (1 for the empty text) as ErrorPosition.
// PowerOfTen(n): exp(n * ln 10) in extended, one rounding for the product and one for
//   the exponential (to the nearest, for |n| <= 64, the same bits on every system and
//   in both forms of Extended); within about 1e-18 of 10^n for |n| <= 13.  Beyond 64 a
//   six-byte real cannot show its last bits, and the portable form's exponential is
//   good to about 1e-15 there.
// SquareRoot(x) is Extended's own (numbers/extended.h).
// RoundToInteger(x): nearest 32-bit integer, ties to even (2.5 -> 2, -1.5 -> -2);
//   outside the 32-bit range it is an invalid operation, error 207.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "numbers/real6.h"

inline constexpr int MostDecimals = 18;
inline constexpr int SignificantDigits = 18;
// 10^18, the smallest integer with more than SignificantDigits digits.
inline constexpr std::uint64_t BeyondSignificantDigits = 1000000000000000000;
static_assert([] {
  std::uint64_t power = 1;
  for (int i = 0; i < SignificantDigits; ++i) power *= 10;
  return power;
}() == BeyondSignificantDigits);
// "-", 39 digits below 2^127, ".", 18 decimals.
inline constexpr int LongestReal6Text = 59;

std::string FormatReal(Extended x, int width, int decimals);
// REQUIRES room at `out` for max(width, LongestReal6Text) characters.
char* FormatReal6(char* out, Real6 value, int width, int decimals);
std::string FormatInteger(std::int32_t value, int width);
struct ParsedReal {
  Extended Value;
  int ErrorPosition;  // 0 when the whole text was a number
};
ParsedReal ParseReal(std::string_view text);

// x * 10^k (or x / 10^-k) with the factor built as the formatting and reading of
// numbers build it: 10^(|k| mod 8) exactly, times the nearest extended values of
// 10^8, 10^16, 10^32, ... for the bits of |k| div 8, then one rounding.
Extended ScaleByPowerOfTen(Extended x, int k);

Extended PowerOfTen(std::int16_t n);
std::int32_t RoundToInteger(Extended x);
