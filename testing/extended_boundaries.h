// The extended values where the portable arithmetic's cases meet, for the tests that
// hold it against the x87 (numbers/portable/soft_extended_test.cc) and its word forms
// against their plain 128-bit forms (soft_extended_words_test.cc): one list, so that
// both try the same edges.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "numbers/double_format.h"
#include "numbers/extended_image.h"

// Zeros, denormals at both ends, the smallest and largest normals, one and its
// neighbours, the edges of a 64-bit integer, infinities, quiet and signaling NaNs, an
// unsupported value, and the double's largest, smallest and denormal values and half
// the least of them; each with both signs.
inline std::vector<ExtendedImage> BoundaryValues() {
  const std::uint64_t allOnes = ~std::uint64_t{0};
  const std::uint64_t oneAndAHalf = ImageLeadingBit | (ImageLeadingBit >> 1);
  const int bias = ImageExponentBias, special = ImageExponentMask;
  const std::vector<std::pair<std::uint64_t, int>> magnitudes = {
      {0, 0},
      {1, 0},
      {2, 0},
      {3, 0},
      {ImageLeadingBit - 1, 0},
      {ImageLeadingBit >> 1, 0},
      {ImageLeadingBit, 1},
      {ImageLeadingBit | 1, 1},
      {allOnes, 1},
      {ImageLeadingBit, 64},
      {ImageLeadingBit, 65},
      {ImageLeadingBit, bias},
      {ImageLeadingBit | 1, bias},
      {allOnes, bias - 1},
      {allOnes, bias},
      {oneAndAHalf, bias},
      {oneAndAHalf, bias + 1},
      {ImageLeadingBit, bias + 63},
      {allOnes, bias + 62},
      {ImageLeadingBit, bias - 1},
      {oneAndAHalf, bias - 1},
      {ImageLeadingBit, special - 1},
      {allOnes, special - 1},
      {ImageLeadingBit, special},
      {ImageLeadingBit | ImageQuietBit, special},
      {ImageLeadingBit | ImageQuietBit | 0x1234, special},
      {ImageLeadingBit | 0x5678, special},
      {ImageLeadingBit | 1, special},
      {0x4000000000000000, 0x4000},  // unsupported: no leading bit
      {ImageLeadingBit, bias + DoubleExponentBias},
      {~(allOnes >> (DoubleFractionBits + 1)), bias + DoubleExponentBias},
      {ImageLeadingBit, bias + 1 - DoubleExponentBias},
      {ImageLeadingBit, bias + DoubleSmallestLsb},
      {ImageLeadingBit, bias + DoubleSmallestLsb - 1},
      {0xC000000000000000, bias + DoubleSmallestLsb - 1},
  };
  std::vector<ExtendedImage> values;
  for (const auto& [significand, biased] : magnitudes)
    for (const bool negative : {false, true})
      values.push_back(
          {significand, static_cast<std::uint16_t>((negative ? ImageSignBit : 0) | biased)});
  return values;
}
