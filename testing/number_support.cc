/*
 * Converts six-byte and extended values to and from the text that tests show, and supplies small
 * exact integer helpers. The Real6 forms of Hex and FromHex hand their six bytes to the array
 * forms, while ImageText and SameExtended both work on the bits from ImageOf.
 */
#include "testing/number_support.h"

#include <cstdio>
#include <cstdlib>

std::string Hex(const unsigned char* bytes, int count) {
  std::string text;
  // Two digits, the blank and the closing zero.
  char pair[4];
  for (int i = 0; i < count; ++i) {
    std::snprintf(pair, sizeof pair, "%02X ", bytes[i]);
    text += pair;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

std::string Hex(Real6 value) { return Hex(value.Bytes, 6); }

std::string ImageText(Extended x) {
  const ExtendedImage image = ImageOf(x);
  char text[24];
  std::snprintf(text, sizeof text, "%04X:%016llX", image.SignAndExponent,
                static_cast<unsigned long long>(image.Significand));
  return text;
}

bool SameExtended(Extended a, Extended b) {
  const ExtendedImage x = ImageOf(a), y = ImageOf(b);
  return x.Significand == y.Significand && x.SignAndExponent == y.SignAndExponent;
}

void FromHex(const char* text, unsigned char* bytes, int count) {
  // Pairs start three characters apart and strtoul stops at the blank, so text must hold count
  // whole pairs.
  for (int i = 0; i < count; ++i)
    bytes[i] = static_cast<unsigned char>(std::strtoul(text + 3 * i, nullptr, 16));
}

Real6 FromHex(const char* text) {
  Real6 value{};
  FromHex(text, value.Bytes, 6);
  return value;
}

// n may be at most 38, as 10^39 no longer fits 128 bits.
Wide WidePowerOfTen(int n) {
  Wide power = 1;
  for (int i = 0; i < n; ++i) power *= 10;
  return power;
}

int BitLength(Wide v) {
  int bits = 0;
  for (; v != 0; v >>= 1) ++bits;
  return bits;
}

Binary ToBinary(Real6 value) {
  return {Real6Significand(value), Real6BinaryExponent(value) - Real6FractionBits};
}
