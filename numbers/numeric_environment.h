// The numeric environment the whole program runs in: x87 extended arithmetic at full
// 64-bit precision, rounding to nearest with ties to even, and traps for an invalid
// operation, a division by zero and an overflow.  A trap becomes run-time error 207,
// 200 or 205 (an integer division by zero 200 as well), reported at the offset of the
// faulting instruction.  Underflow and inexact results are not trapped.
#pragma once

void SetUpNumericEnvironment();

// Turns the traps off again (tests that share a process with other code use this).
void ReleaseNumericEnvironment();
