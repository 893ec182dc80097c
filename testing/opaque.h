// For tests of faults: what passes through an empty asm is unknown to the optimiser.
// Opaque keeps it from working a value out at build time, Keep from dropping an unused
// result (and so its fault) in an optimised build.  Header-only.
#pragma once

#include "numbers/extended.h"

inline Extended Opaque(Extended x) {
  asm volatile("" : "+m"(x));
  return x;
}

inline void Keep(Extended x) { asm volatile("" : : "m"(x)); }
