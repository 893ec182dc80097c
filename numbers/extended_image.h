// The x87's 80-bit extended format as it lies in memory, which both forms of Extended
// (extended.h) are read and written through: the native long double and the portable
// arithmetic worked out in integers (portable/soft_extended.h).
//
// An ExtendedImage is a 64-bit significand with its explicit leading bit, 15 bits of
// exponent biased by 16383 and the sign bit.  Zero and the denormals have exponent 0;
// exponent 0x7FFF with the significand 2^63 is infinity, with more bits a NaN (quiet
// when bit 62 is set).
#pragma once

#include <cstdint>

struct ExtendedImage {
  std::uint64_t Significand;
  std::uint16_t SignAndExponent;
};

inline constexpr int ImageExponentBias = 16383;
inline constexpr std::uint16_t ImageSignBit = 0x8000;
inline constexpr std::uint16_t ImageExponentMask = 0x7FFF;
inline constexpr std::uint64_t ImageLeadingBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t ImageQuietBit = std::uint64_t{1} << 62;
