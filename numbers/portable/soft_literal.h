// The text of a number literal read as the extended value nearest to it, in integers
// and at compile time if wanted, as a compiler reads a long double literal for the x87:
// one rounding of the exact decimal (or hexadecimal) value, ties to even.
//
//   SoftOfLiteralText("0.001")      -> the extended value nearest to 1/1000
//   SoftOfLiteralText("1e4096")     -> the nearest to 10^4096
//   SoftOfLiteralText("0x1p-167")   -> 2^-167 exactly
//
// Accepted: decimal digits with an optional point and an optional exponent ("e" or "E",
// a sign, digits), or "0x"/"0X", hexadecimal digits with an optional point and a binary
// exponent ("p" or "P").  A decimal literal may have 77 digits, leading zeros not
// counted (its digits as an integer below 2^256); a hexadecimal one any number.  Decimal
// exponents beyond +-6000 are not read (a fault).
// Anything else, and a value too large for the format, comes back with a fault.
#pragma once

#include <cstdint>

#include "numbers/portable/soft_extended.h"

namespace soft_detail {

// Enough for 10^6000 times a literal's digits, and for the quotient's widening.
inline constexpr int BigWords = 330;

// The words a decimal literal's digits may fill: 256 bits, 77 digits and more.
inline constexpr int MostDigitWords = 4;

// A nonnegative integer, words lowest first.
struct Big {
  std::uint64_t Word[BigWords];
  int Length;
};

constexpr void MultiplyAdd(Big& b, std::uint64_t factor, std::uint64_t addend) {
  SoftWide carry = addend;
  for (int i = 0; i < b.Length; ++i) {
    const SoftWide t = SoftWide{b.Word[i]} * factor + carry;
    b.Word[i] = static_cast<std::uint64_t>(t);
    carry = t >> 64;
  }
  if (carry != 0) b.Word[b.Length++] = static_cast<std::uint64_t>(carry);
}

constexpr int BitLength(const Big& b) {
  int length = b.Length;
  while (length > 0 && b.Word[length - 1] == 0) --length;
  if (length == 0) return 0;
  return 64 * length - LeadingZeros(b.Word[length - 1]);
}

constexpr void ShiftLeft(Big& b, int n) {
  const int words = n / 64, bits = n % 64;
  const int length = b.Length + words + 1;
  for (int i = length - 1; i >= 0; --i) {
    const int from = i - words;
    const std::uint64_t high = from >= 0 && from < b.Length ? b.Word[from] : 0;
    const std::uint64_t low = from - 1 >= 0 && from - 1 < b.Length ? b.Word[from - 1] : 0;
    b.Word[i] = bits == 0 ? high : (high << bits) | (low >> (64 - bits));
  }
  b.Length = length;
}

constexpr void ShiftRightByOne(Big& b) {
  for (int i = 0; i < b.Length; ++i)
    b.Word[i] = (b.Word[i] >> 1) | (i + 1 < b.Length ? b.Word[i + 1] << 63 : 0);
}

constexpr bool NotLess(const Big& a, const Big& b) {
  const int length = a.Length > b.Length ? a.Length : b.Length;
  for (int i = length - 1; i >= 0; --i) {
    const std::uint64_t x = i < a.Length ? a.Word[i] : 0, y = i < b.Length ? b.Word[i] : 0;
    if (x != y) return x > y;
  }
  return true;
}

constexpr void Subtract(Big& a, const Big& b) {
  std::uint64_t borrow = 0;
  for (int i = 0; i < a.Length; ++i) {
    const std::uint64_t y = i < b.Length ? b.Word[i] : 0;
    const std::uint64_t d = a.Word[i] - y - borrow;
    borrow = (a.Word[i] < y || (a.Word[i] == y && borrow != 0)) ? 1 : 0;
    a.Word[i] = d;
  }
}

constexpr bool IsZero(const Big& b) { return BitLength(b) == 0; }

// b * 10^k, nineteen places at a time.
constexpr void MultiplyByPowerOfTen(Big& b, int k) {
  constexpr std::uint64_t nineteenPlaces = 10000000000000000000u;
  for (; k >= 19; k -= 19) MultiplyAdd(b, nineteenPlaces, 0);
  for (; k > 0; --k) MultiplyAdd(b, 10, 0);
}

// The top 128 bits of b (all of it when shorter) with everything below kept as a
// sticky bit, and the power of two they stand at: b ~ Top * 2^Scale.
struct TopBits {
  SoftWide Top;
  int Scale;
};

constexpr TopBits TopOf(const Big& b) {
  const int length = BitLength(b);
  const int scale = length > 127 ? length - 127 : 0;
  SoftWide top = 0;
  bool sticky = false;
  for (int i = length - 1; i >= 0; --i) {
    const bool bit = ((b.Word[i / 64] >> (i % 64)) & 1) != 0;
    if (i >= scale)
      top = (top << 1) | (bit ? 1 : 0);
    else
      sticky = sticky || bit;
  }
  return {top | (sticky ? 1 : 0), scale};
}

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads an optional sign and decimal digits; false when there are none.
constexpr bool ReadExponent(const char*& text, int& exponent) {
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  if (!IsDigit(*text)) return false;
  int value = 0;
  for (; IsDigit(*text); ++text)
    if (value < 100000) value = value * 10 + (*text - '0');
  exponent = negative ? -value : value;
  return true;
}

constexpr SoftOutcome Malformed() { return {{0, 0}, SoftInvalidOperation}; }

// The hexadecimal digits read so far: the first 30 kept, those after only as sticky.
struct HexDigits {
  SoftWide Significand = 0;
  int Scale = 0;
  bool Sticky = false;
  bool Any = false;
};

constexpr void AddHexDigit(HexDigits& read, int digit, bool afterPoint) {
  read.Any = true;
  if ((read.Significand >> 120) == 0) {
    read.Significand = (read.Significand << 4) | static_cast<unsigned>(digit);
    if (afterPoint) read.Scale -= 4;
  } else {
    read.Sticky = read.Sticky || digit != 0;
    if (!afterPoint) read.Scale += 4;
  }
}

constexpr SoftOutcome OfHexText(const char* text) {
  HexDigits read;
  bool point = false;
  for (;; ++text) {
    if (*text == '.' && !point) {
      point = true;
      continue;
    }
    const int digit = HexValue(*text);
    if (digit < 0) break;
    AddHexDigit(read, digit, point);
  }
  int exponent = 0;
  if (!read.Any || (*text != 'p' && *text != 'P')) return Malformed();
  ++text;
  if (!ReadExponent(text, exponent) || *text != '\0') return Malformed();
  // The sticky digits lie below the last kept one; one more place keeps them apart.
  return Pack(false, (read.Significand << 1) | (read.Sticky ? 1 : 0), read.Scale + exponent - 1);
}

// A decimal literal's digits as an integer and the power of ten that scales it.
struct DecimalDigits {
  Big Value{};
  int Scale = 0;
  bool Any = false;
};

// Reads digits with an optional point; false for more digits than MostDigitWords hold.
constexpr bool ReadDecimalDigits(const char*& text, DecimalDigits& read) {
  bool point = false;
  for (;; ++text) {
    if (*text == '.' && !point) {
      point = true;
      continue;
    }
    if (!IsDigit(*text)) return true;
    read.Any = true;
    MultiplyAdd(read.Value, 10, static_cast<std::uint64_t>(*text - '0'));
    if (read.Value.Length > MostDigitWords) return false;
    if (point) --read.Scale;
  }
}

// value / 10^tens: the dividend widened so that the quotient has 68 bits or more, and
// the remainder as a sticky bit below them.
constexpr SoftOutcome DividedByPowerOfTen(Big value, int tens) {
  Big divisor{};
  divisor.Word[0] = 1;
  divisor.Length = 1;
  MultiplyByPowerOfTen(divisor, tens);
  int widening = BitLength(divisor) - BitLength(value) + 68;
  if (widening < 0) widening = 0;
  ShiftLeft(value, widening);
  const int steps = BitLength(value) - BitLength(divisor);
  ShiftLeft(divisor, steps);
  SoftWide quotient = 0;
  for (int i = steps; i >= 0; --i) {
    quotient <<= 1;
    if (NotLess(value, divisor)) {
      Subtract(value, divisor);
      quotient |= 1;
    }
    ShiftRightByOne(divisor);
  }
  return Pack(false, (quotient << 1) | (IsZero(value) ? 0 : 1), -widening - 1);
}

constexpr SoftOutcome OfDecimalText(const char* text) {
  DecimalDigits read;
  if (!ReadDecimalDigits(text, read) || !read.Any) return Malformed();
  if (*text == 'e' || *text == 'E') {
    ++text;
    int exponent = 0;
    if (!ReadExponent(text, exponent)) return Malformed();
    read.Scale += exponent;
  }
  if (*text != '\0' || read.Scale > 6000 || read.Scale < -6000) return Malformed();
  if (IsZero(read.Value)) return {{0, 0}, 0};
  if (read.Scale < 0) return DividedByPowerOfTen(read.Value, -read.Scale);
  MultiplyByPowerOfTen(read.Value, read.Scale);
  const TopBits top = TopOf(read.Value);
  return Pack(false, top.Top, top.Scale);
}

}  // namespace soft_detail

constexpr SoftOutcome SoftOfLiteralText(const char* text) {
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return soft_detail::OfHexText(text + 2);
  return soft_detail::OfDecimalText(text);
}
