// Extended, the working arithmetic of every real computation: the x87's 80-bit extended
// format (a 64-bit significand, a 15-bit exponent and a sign) at full precision,
// rounding to nearest with ties to even.  Each + - * / and square root rounds once.
//
// Two forms give the same bits: on x86 the hardware's own long double, and elsewhere
// (or with the CMake option KOMBINACE_SOFT_EXTENDED=ON) a value type of our own that
// works the same operations out in integers (numbers/portable/soft_extended.h).  The build puts
// the one it chose on the include path as "extended_form.h".  Code written against
// this header runs alike on both; it never names long double and writes its inexact
// constants with the suffix _x (0.001_x, 1e32_x, 0x1p-38_x), read as the x87 reads them.
//
// Besides the operators and the conversions from and to the integer types and double
// (explicit, truncating toward zero for the integers), both forms give:
//   Magnitude(x)             |x|
//   IsNegative(x)            the sign bit (true for -0)
//   NearestInteger(x)        x rounded to an integer, ties to even, sign kept
//   BinaryExponent(x)        k with 2^k <= |x| < 2^(k+1), for a finite nonzero x
//   ScaleByPowerOfTwo(x, n)  x * 2^n, one rounding
//   SquareRoot(x)            correctly rounded; invalid for x below zero
//   ImageOf(x)               the x87 memory image (significand, sign and exponent)
//   ExtendedOfImage(image)   the value of an image
//   NaturalLogarithm(x), Exponential(x): the native form's are the C library's; the
//     portable form's are good to about one part in 10^15 (see there)
// An invalid operation, a division by zero and an overflow stop the program with
// run-time error 207, 200 or 205 in both forms (platform/numeric_environment.h).
#pragma once

#include "extended_form.h"
