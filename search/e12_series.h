// The E12 standard series, the forming of one part value of the search, and the table
// of every part value of one pass.
#pragma once

#include <cstdint>

#include "numbers/real6.h"

inline constexpr int E12Count = 12;
// Index 1 to 12: 1.0 1.2 1.5 1.8 2.2 2.7 3.3 3.9 4.7 5.6 6.8 8.2, each the six-byte
// real nearest to the decimal value.  Entry 0 is unused.
extern const Real6 E12Series[E12Count + 1];

// The mantissa times PowerOfTen(decade), stored: the one way every part value is formed.
Real6 FormPartValue(Real6 mantissa, std::int16_t decade);

// The decades a table can hold: every decade range the value entry gives lies inside.
inline constexpr int LowestTableDecade = -7;
inline constexpr int HighestTableDecade = 7;
inline constexpr int MostPartValues = E12Count * (HighestTableDecade - LowestTableDecade + 1);

// One (index, decade) pair with the value FormPartValue gives it, that value
// widened, and its reciprocal 1.0 / Value in extended.  A six-byte real has 40
// significant bits and an exponent well inside the range of a double, so Value holds
// the widened value exactly, and loads faster than an extended.  RoughReciprocal is
// the reciprocal in double, for the search's quick first test only.
struct PartValue {
  double Value;
  Extended Reciprocal;
  double RoughReciprocal;
  Real6 Stored;
  std::int16_t Index;
  std::int16_t Decade;
};

// Every pair of the pass's decade range in the search's loop order (index outer,
// decade inner): Parts[(index - 1) * decades + (decade - lowest)].
struct PartValueTable {
  PartValue Parts[MostPartValues];
  int Count;
};

// Fills `table` for the decades lowest..highest (empty when lowest > highest).  A
// non-empty range reaching outside the table's decades is run-time error 201.
void FillPartValues(std::int16_t lowest, std::int16_t highest, PartValueTable& table);
