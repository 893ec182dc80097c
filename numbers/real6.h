// The six-byte real in which every real quantity of the program is held, and the
// two conversions between it and the 80-bit extended working format.
//
// Layout, bytes 0 to 5 (the same in memory and in the scratch file):
//   byte 0      exponent e, biased by 129; e = 0 means zero whatever the rest holds
//   bytes 1-4   fraction bits 7-0, 15-8, 23-16, 31-24
//   byte 5      bits 6-0: fraction bits 38-32; bit 7: sign (1 = negative)
// Value = (-1)^sign * 2^(e - 129) * (1 + f / 2^39).  Zero is always six zero bytes.
// Range: 2^-128 up to (2 - 2^-39) * 2^126.
//
// Every value is computed in Extended and rounded once, by StoreReal6, when it is kept.
// Callers compare stored values only, so two results are equal exactly when their
// six-byte forms are equal.
#pragma once

#include <cstdint>

#include "numbers/extended.h"
#include "numbers/run_time_error.h"

struct Real6 {
  std::uint8_t Bytes[6];
};

inline constexpr int Real6ExponentBias = 129;
inline constexpr std::uint8_t Real6SignMask = 0x80;
inline constexpr int Real6FractionBits = 39;

// The 40-bit significand 2^39 + f of a nonzero stored value (byte 0 not 0), so that
// its magnitude is Real6Significand * 2^(Real6BinaryExponent - 39).
constexpr std::uint64_t Real6Significand(Real6 stored) {
  std::uint64_t fraction = stored.Bytes[5] & ~Real6SignMask;
  for (int i = 4; i >= 1; --i) fraction = (fraction << 8) | stored.Bytes[i];
  return fraction | std::uint64_t{1} << Real6FractionBits;
}
// The binary exponent e - 129 of a nonzero stored value: 2^k <= |value| < 2^(k+1).
constexpr int Real6BinaryExponent(Real6 stored) { return stored.Bytes[0] - Real6ExponentBias; }

// The six bytes as one little-endian number, byte 0 the lowest, and back: byte by byte,
// so that the host's byte order never matters.  Real6OfBits takes the low 48 bits of
// any pattern at all, zeros with stray bits and values beyond the range included.
constexpr std::uint64_t Real6Bits(Real6 stored) {
  std::uint64_t bits = 0;
  for (int i = 5; i >= 0; --i) bits = (bits << 8) | stored.Bytes[i];
  return bits;
}
constexpr Real6 Real6OfBits(std::uint64_t bits) {
  Real6 stored{};
  for (auto& byte : stored.Bytes) {
    byte = static_cast<std::uint8_t>(bits);
    bits >>= 8;
  }
  return stored;
}

// Widens a stored value exactly.  A value whose byte 0 is 0 loads as zero.
Extended LoadReal6(Real6 stored);

// Rounds x to a six-byte real: magnitudes below 2^-128 become zero (sign dropped);
// otherwise the top 40 significand bits are kept and bit 23 of the 64-bit significand
// rounds them, ties away from zero.  A result of 2^127 or more stops the program with
// run-time error 205, reported at the caller's place.
Real6 StoreReal6(Extended x, SourcePlace where = {});

// Returns true iff StoreReal6(x) succeeds, that is when x rounds below 2^127.
bool FitsReal6(Extended x);

// Returns true iff both hold the same stored number (every zero equals every zero).
// Inline, and byte by byte from the exponent, since the duplicate test calls it for
// pairs that mostly differ early.
inline bool SameReal6(Real6 a, Real6 b) {
  if (a.Bytes[0] != b.Bytes[0]) return false;
  if (a.Bytes[0] == 0) return true;
  for (int i = 1; i < 6; ++i)
    if (a.Bytes[i] != b.Bytes[i]) return false;
  return true;
}
