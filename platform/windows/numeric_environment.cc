// The numeric environment on Windows (numeric_environment.h): the same x87 settings as
// elsewhere, set by hand since the C library has no feenableexcept, and the traps
// caught by a vectored exception handler, which sees them before any other handler.
//
// Both units are set up: the x87, where all Extended arithmetic is done, and SSE, in
// which any float or double arithmetic (the library's included) is done on x86-64.
#include "platform/numeric_environment.h"

#include <windows.h>

#include <cstdint>

#include "numbers/run_time_error.h"
#include "platform/code_place.h"

namespace {

// x87 control word: exception masks in bits 0-5 (invalid, denormal, zero divide,
// overflow, underflow, precision), precision control in bits 8-9 (11: 64-bit
// significand), rounding control in bits 10-11 (00: to nearest, ties to even).
constexpr std::uint16_t X87AllMasked = 0x037F;
constexpr std::uint16_t X87Trapped = 0x01 | 0x04 | 0x08;
// MXCSR: exception flags in bits 0-5, masks in bits 7-12 in the same order, rounding
// in bits 13-14 (00: to nearest).
constexpr std::uint32_t SseAllMasked = 0x1F80;
constexpr std::uint32_t SseTrapped = 0x0080 | 0x0200 | 0x0400;
constexpr std::uint32_t SseZeroDivideFlag = 0x04;
constexpr std::uint32_t SseOverflowFlag = 0x08;

void SetControls(std::uint16_t x87, std::uint32_t sse) {
  asm volatile("fnclex");
  asm volatile("fldcw %0" : : "m"(x87));
  asm volatile("ldmxcsr %0" : : "m"(sse));
}

// SSE traps come as one code for all kinds; the flags in MXCSR at the fault tell which.
int ErrorNumberOfSseTrap(std::uint32_t mxcsr) {
  if (mxcsr & SseZeroDivideFlag) return DivisionByZero;
  if (mxcsr & SseOverflowFlag) return FloatingPointOverflow;
  return InvalidFloatingPointOperation;  // the invalid-operation flag, the only other trap
}

// 0 for an exception that is not an arithmetic trap.
int ErrorNumberOfException(const EXCEPTION_RECORD& record, const CONTEXT& context) {
  switch (record.ExceptionCode) {
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      return DivisionByZero;
    case EXCEPTION_FLT_OVERFLOW:
      return FloatingPointOverflow;
    case EXCEPTION_INT_OVERFLOW:
      return ArithmeticOverflow;
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_STACK_CHECK:  // an x87 stack fault is an invalid operation
      return InvalidFloatingPointOperation;
    case STATUS_FLOAT_MULTIPLE_FAULTS:
    case STATUS_FLOAT_MULTIPLE_TRAPS:
      return ErrorNumberOfSseTrap(context.MxCsr);
    default:
      return 0;
  }
}

LONG CALLBACK ReportTrap(EXCEPTION_POINTERS* exception) {
  const int errorNumber =
      ErrorNumberOfException(*exception->ExceptionRecord, *exception->ContextRecord);
  if (errorNumber == 0) return EXCEPTION_CONTINUE_SEARCH;
  // The trap may still be pending; the report itself must be able to use both units.
  SetControls(X87AllMasked, SseAllMasked);
  RunTimeErrorReportAt(errorNumber,
                       PlaceOfInstruction(exception->ExceptionRecord->ExceptionAddress));
}

void* Handler = nullptr;

}  // namespace

void SetUpNumericEnvironment() {
  SetCodePlaceFinder(PlaceOfInstruction);
  if (Handler == nullptr) Handler = AddVectoredExceptionHandler(1, ReportTrap);
  SetControls(X87AllMasked & ~X87Trapped, SseAllMasked & ~SseTrapped);
}

void ReleaseNumericEnvironment() { SetControls(X87AllMasked, SseAllMasked); }
