// The numeric environment: the faults of Extended and of the machine's own arithmetic
// become run-time errors 207, 200 and 205, underflow and inexact results go on.
#include "platform/numeric_environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "numbers/extended.h"
#include "testing/opaque.h"

namespace {

const Extended Zero = 0.0_x;
const Extended Huge = 1e4000_x;
const Extended MinusOne = -1.0_x;
// The library and the compiler may compute in double (SSE on x86-64): trapped alike
// where the x87 traps.
volatile double DoubleZero = 0.0;
volatile double DoubleHuge = 1e300;
volatile int IntegerZero = 0;

// The processor's own trap, which the sanitizer would otherwise report first.
__attribute__((no_sanitize("integer-divide-by-zero"))) void DivideIntegerByZero() {
  volatile int x = 7 / IntegerZero;
  (void)x;
}

struct Fault {
  const char* What;
  void (*Step)();
  int Code;
};

void ExpectRunTimeError(const Fault& fault) {
  SCOPED_TRACE(fault.What);
  // The place is an offset into the program, so any four hex digits do.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        SetUpNumericEnvironment();
        fault.Step();
      },
      testing::ExitedWithCode(fault.Code),
      "^Runtime error " + std::to_string(fault.Code) + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\n$");
}

// Both forms of Extended: the x87's traps, or the portable form's own checks.
TEST(NumericEnvironmentDeathTest, ExtendedFaultsBecomeRunTimeErrors) {
  const Fault faults[] = {
      {"1 / 0", [] { Keep(1.0_x / Opaque(Zero)); }, 200},
      {"huge * huge", [] { Keep(Opaque(Huge) * Opaque(Huge)); }, 205},
      {"sqrt(-1)", [] { Keep(SquareRoot(Opaque(MinusOne))); }, 207},
      {"0 / 0", [] { Keep(Opaque(Zero) / Opaque(Zero)); }, 207},
      {"huge to double", [] { Keep(static_cast<double>(Opaque(Huge))); }, 205},
      {"huge to an integer", [] { Keep(static_cast<std::int64_t>(Opaque(Huge))); }, 207},
  };
  for (const Fault& fault : faults) ExpectRunTimeError(fault);
}

// Only the x87's environment traps these; the portable form's program makes no such
// operation (numeric_environment.h).
TEST(NumericEnvironmentDeathTest, HardwareTrapsBecomeRunTimeErrors) {
  if (!ExtendedIsNative) GTEST_SKIP() << "nothing is trapped with the portable Extended";
  const Fault traps[] = {
      {"1 / 0 in double", [] { Keep(1.0 / DoubleZero); }, 200},
      {"huge * huge in double", [] { Keep(DoubleHuge * DoubleHuge); }, 205},
      {"0 / 0 in double", [] { Keep(DoubleZero / DoubleZero); }, 207},
      {"integer 7 / 0", DivideIntegerByZero, 200},
  };
  for (const Fault& trap : traps) ExpectRunTimeError(trap);
}

TEST(NumericEnvironment, UnderflowAndInexactAreNotTrapped) {
  SetUpNumericEnvironment();
  const Extended tiny = Opaque(1e-4000_x);
  const Extended product = Opaque(tiny * tiny);
  const Extended third = Opaque(1.0_x / Opaque(3.0_x));
  ReleaseNumericEnvironment();
  EXPECT_EQ(product, 0.0_x);
  EXPECT_GT(third, 0.0_x);
}

// An integer out of range and a double overflow stop the program in both forms.  The
// x87 reports a fault of a store at its next instruction, so the result goes on into
// Extended arithmetic.
TEST(ExtendedDeathTest, ConversionsOutOfRangeAreRunTimeErrors) {
  const Fault faults[] = {
      {"3e9 to a 32-bit integer", [] { Opaque(static_cast<std::int32_t>(Opaque(3e9_x))); }, 207},
      {"1e400 to double", [] { Opaque(static_cast<double>(Opaque(1e400_x))); }, 205},
  };
  for (const Fault& fault : faults) ExpectRunTimeError(fault);
}

}  // namespace
