/*
 * Makes invalid operations, divisions by zero and overflows trap as SIGFPE, which the handler
 * turns into a run-time error at the faulting instruction, until the release masks them again.
 */
#include "platform/numeric_environment.h"

#include <fenv.h>
#include <signal.h>

#include <cstdint>

#include "numbers/run_time_error.h"
#include "platform/code_place.h"

namespace {

constexpr unsigned short PrecisionControlMask = 0x0300;  // 11 = 64-bit significand
constexpr int TrappedExceptions = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

void SetFullPrecision() {
  unsigned short control;
  asm volatile("fnstcw %0" : "=m"(control));
  // Both bits are ones, so OR is enough whatever precision was set: 0x027F becomes 0x037F.
  control |= PrecisionControlMask;
  asm volatile("fldcw %0" : : "m"(control));
}

int ErrorNumberOfTrap(int code) {
  switch (code) {
    case FPE_FLTDIV:
    // Integer division by zero also arrives as SIGFPE, whatever the floating-point mask.
    case FPE_INTDIV:
      return DivisionByZero;
    case FPE_FLTOVF:
      return FloatingPointOverflow;
    case FPE_INTOVF:
      return ArithmeticOverflow;
    default:
      return InvalidFloatingPointOperation;
  }
}

void ReportTrap(int, siginfo_t* info, void*) {
  // The trap is still pending in the x87 status word; clear it so that the report
  // itself can use the floating-point unit.
  feclearexcept(FE_ALL_EXCEPT);
  // Masked too, so that the report's own arithmetic cannot trap inside the handler.
  fedisableexcept(TrappedExceptions);
  RunTimeErrorReportAt(ErrorNumberOfTrap(info->si_code), PlaceOfInstruction(info->si_addr));
}

}  // namespace

void SetUpNumericEnvironment() {
  SetCodePlaceFinder(PlaceOfInstruction);
  SetFullPrecision();
  fesetround(FE_TONEAREST);
  feclearexcept(FE_ALL_EXCEPT);
  struct sigaction action {};
  action.sa_sigaction = ReportTrap;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, nullptr);
  // Comes last: the handler is in place, and no stale flag is left to trap once unmasked.
  feenableexcept(TrappedExceptions);
}

// The handler, precision and rounding stay as set.
void ReleaseNumericEnvironment() {
  fedisableexcept(TrappedExceptions);
  feclearexcept(FE_ALL_EXCEPT);
}
