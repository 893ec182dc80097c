// The native form of Extended (numbers/extended.h): the x87's long double itself, whose
// faults the numeric environment turns into traps.
#pragma once

#include <cmath>
#include <cstring>
#include <limits>

#include "numbers/portable/soft_extended.h"

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64 &&
                  std::numeric_limits<Extended>::max_exponent == 16384,
              "the native form needs the x87 80-bit extended format");

inline constexpr bool ExtendedIsNative = true;

constexpr Extended operator""_x(long double value) { return value; }

inline Extended Magnitude(Extended x) { return std::fabs(x); }
inline bool IsNegative(Extended x) { return std::signbit(x); }
inline Extended NearestInteger(Extended x) { return std::nearbyint(x); }
inline Extended ScaleByPowerOfTwo(Extended x, int n) { return std::ldexp(x, n); }
inline Extended NaturalLogarithm(Extended x) { return std::log(x); }
inline Extended Exponential(Extended x) { return std::exp(x); }

// The x87's own fsqrt, correctly rounded, and an invalid operation for a value below
// zero everywhere (some C libraries answer that with a NaN and no exception).
Extended SquareRoot(Extended x);

inline int BinaryExponent(Extended x) {
  int exponent;
  std::frexp(x, &exponent);
  return exponent - 1;
}

// The first ten bytes of a long double are the image, significand first.
inline ExtendedImage ImageOf(Extended x) {
  ExtendedImage image;
  std::memcpy(&image.Significand, &x, sizeof image.Significand);
  std::memcpy(&image.SignAndExponent, reinterpret_cast<const unsigned char*>(&x) + 8,
              sizeof image.SignAndExponent);
  return image;
}

inline Extended ExtendedOfImage(ExtendedImage image) {
  unsigned char raw[sizeof(Extended)] = {};
  std::memcpy(raw, &image.Significand, sizeof image.Significand);
  std::memcpy(raw + 8, &image.SignAndExponent, sizeof image.SignAndExponent);
  Extended x;
  std::memcpy(&x, raw, sizeof x);
  return x;
}
