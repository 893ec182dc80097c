// The exhaustive search: every combination of two or three E12 parts over the decade
// range in the six connection schemes; each one whose stored total lies inside the
// band (both ends included) is appended to the scratch file in loop order.
//
// Schemes and their totals, evaluated in extended precision in exactly this order:
//   0  X1 + X2                        3  ((X1 * X2) / (X1 + X2)) + X3
//   1  (X1 * X2) / (X1 + X2)          4  ((X1 + X2) * X3) / ((X1 + X2) + X3)
//   2  (X1 + X2) + X3                 5  1.0 / ((1.0 / X1 + 1.0 / X2) + 1.0 / X3)
#pragma once

#include <cstdint>

#include "numbers/real6.h"

inline constexpr int TopologyCount = 6;

extern std::uint8_t TopologyIndex;  // the scheme under test, later the report's section
extern Real6 CurrentValue;          // the stored total of the combination under test

// The total of scheme `topology` for the part values x1, x2, x3, each operation in
// extended precision in the order above; the caller stores it once.
inline Extended CombinationTotal(int topology, Extended x1, Extended x2, Extended x3) {
  switch (topology) {
    case 0:
      return x1 + x2;
    case 1:
      return (x1 * x2) / (x1 + x2);
    case 2:
      return (x1 + x2) + x3;
    case 3:
      return ((x1 * x2) / (x1 + x2)) + x3;
    case 4:
      return ((x1 + x2) * x3) / ((x1 + x2) + x3);
    default:
      return 1.0L / ((1.0L / x1 + 1.0L / x2) + 1.0L / x3);
  }
}

// Re-creates the scratch file, searches, shows the progress on row 8 and the number of
// accepted combinations on row 7 with a 1000 Hz beep, and closes the file.
void GenerateCombinations();
