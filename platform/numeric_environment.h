// The numeric environment the whole program runs in: Extended arithmetic at full
// 64-bit precision, rounding to nearest with ties to even, and an invalid operation,
// a division by zero and an overflow stopping the program with run-time error 207,
// 200 or 205.  Underflow and inexact results go on quietly.
//
// Where the error is reported depends on the form of Extended (numbers/extended.h):
// - the native form on Linux (posix/numeric_environment.cc) and on Windows
//   (windows/numeric_environment.cc) traps in the x87 (and in SSE for doubles) and
//   reports the offset of the faulting instruction; an integer division by zero
//   traps too and is 200;
// - the portable form (portable/numeric_environment.cc, on ARM64 and wherever
//   KOMBINACE_SOFT_EXTENDED is on) finds the fault in the operation itself and reports
//   the offset of the code that made the operation, in the same LLLL:LLLL form.  The
//   program makes no integer division by a value that could be zero (ARM64 would
//   give 0 without a word), and its doubles never overflow.
#pragma once

void SetUpNumericEnvironment();

// Turns the traps off again (tests that share a process with other code use this).
void ReleaseNumericEnvironment();
