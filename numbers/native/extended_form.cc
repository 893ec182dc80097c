/*
 * Takes square roots with a single x87 instruction.
 */
#include "extended_form.h"

Extended SquareRoot(Extended x) {
  // "+t" holds x in st(0), which fsqrt reads and overwrites.
  asm("fsqrt" : "+t"(x));
  return x;
}
