// What the tests of every layer say of numbers: six-byte values as bytes and bits,
// wide integers for exact arithmetic, and the E12 mantissas as decimal tenths.  Needs
// the arithmetic alone.
#pragma once

#include <cstdint>
#include <string>

#include "numbers/real6.h"

// --- Six-byte values as bytes and bits ----------------------------------------------

// Bytes as upper-case hex pairs with one blank between: "81 9A 99 99 99 19".
std::string Hex(const unsigned char* bytes, int count);
std::string Hex(Real6 value);
// The reverse: `count` pairs of hex digits, one blank after each but the last.
void FromHex(const char* text, unsigned char* bytes, int count);
Real6 FromHex(const char* text);

// An extended value as its memory image, sign and exponent then significand in hex:
// "3FFF:8000000000000000" for 1.  Every value has one, NaNs too.
std::string ImageText(Extended x);
// Returns true iff both have the same image (so 0 and -0 differ, a NaN equals itself).
bool SameExtended(Extended a, Extended b);

__extension__ typedef unsigned __int128 Wide;
__extension__ typedef __int128 SignedWide;

// 10^n for n >= 0, exactly.
Wide WidePowerOfTen(int n);
// The number of significant bits of v; 0 for 0.
int BitLength(Wide v);

// A positive six-byte real as its 40-bit significand S, leading bit included, and the
// power of two k of its last bit: value S * 2^k, 2^39 <= S < 2^40.
struct Binary {
  std::uint64_t Significand;
  int Exponent;
};
Binary ToBinary(Real6 value);

// --- The E12 series as decimals -----------------------------------------------------

// The twelve mantissas in tenths, index 1 to 12 as in E12Series; entry 0 unused.
inline constexpr int MantissaTenths[13] = {0, 10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
