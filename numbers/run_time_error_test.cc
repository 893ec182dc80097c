#include "numbers/run_time_error.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <source_location>
#include <string>

#include "numbers/checked_integer.h"
#include "numbers/number_text.h"
#include "numbers/numeric_environment.h"

namespace {

TEST(RunTimeError, TextHasThreeDigitsAndTwoHexGroups) {
  char text[40];
  FormatRunTimeError(5, {0x0103, 0x00A3}, text);
  EXPECT_STREQ(text, "Runtime error 005 at 0103:00A3.");
  FormatRunTimeError(215, {0xFFFF, 0x0001}, text);
  EXPECT_STREQ(text, "Runtime error 215 at FFFF:0001.");
}

TEST(RunTimeError, PlaceNamesTheSourceFileAndLine) {
  const ErrorPlace place = PlaceOf(std::source_location::current());
  EXPECT_EQ(place.High, UnknownSourceFile);  // a test file has no number
  EXPECT_EQ(place.Low, __LINE__ - 2);
}

// The build numbers the program's files; a path is matched by whole folder names.
TEST(RunTimeError, EveryFileOfTheProgramHasANumberOfItsOwn) {
  // The console is in every build; the files are the system's own.
  const std::uint16_t console = SourceFileNumber("platform/console.cc");
  EXPECT_NE(console, UnknownSourceFile);
  EXPECT_EQ(console >> 8, 1);  // the platform's folder
  EXPECT_EQ(SourceFileNumber("/home/someone/kombinace/platform/console.cc"), console);
  EXPECT_EQ(SourceFileNumber("numbers/checked_integer.h") >> 8, 2);
  EXPECT_EQ(SourceFileNumber("report/duplicates.cc") >> 8, 5);
  EXPECT_NE(SourceFileNumber("search/generator.cc"), SourceFileNumber("search/e12_series.cc"));
  EXPECT_EQ(SourceFileNumber("/tmp/myplatform/console.cc"), UnknownSourceFile);
  EXPECT_EQ(SourceFileNumber("platform/console_test.cc"), UnknownSourceFile);
}

TEST(RunTimeErrorDeathTest, PendingOutputFirstThenTheLineAndTheExitCode) {
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        SetBeforeRunTimeErrorReport([] { (void)!write(STDOUT_FILENO, "pending|", 8); });
        RunTimeErrorReport(DiskWriteError);
      },
      testing::ExitedWithCode(101), "^pending\\|Runtime error 101 at FFFF:[0-9A-F]{4}\\.\n$");
}

// The checks the later stages use for 16-bit arithmetic and bounded values.
TEST(CheckedIntegerDeathTest, OverflowIs215AndRangeIs201) {
  EXPECT_EQ(AddInt16(32766, 1), 32767);
  EXPECT_EQ(SubtractInt16(-32767, 1), -32768);
  EXPECT_EQ(MultiplyInt16(11, 100), 1100);
  EXPECT_EQ(InRange(3, 1, 3), 3);
  const struct {
    const char* What;
    void (*Step)();
    int Code;
  } failures[] = {
      {"32767 + 1", [] { AddInt16(32767, 1); }, 215},
      {"-32768 - 1", [] { SubtractInt16(-32768, 1); }, 215},
      {"200 * 200", [] { MultiplyInt16(200, 200); }, 215},
      {"0 in 1..3", [] { InRange(0, 1, 3); }, 201},
      {"7 in 1..6", [] { InRange(7, 1, 6); }, 201},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.What);
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          failure.Step();
        },
        testing::ExitedWithCode(failure.Code),
        "Runtime error " + std::to_string(failure.Code) + " at ");
  }
}

// What passes through an empty asm is unknown to the optimiser: Opaque keeps it from
// working these out at build time, Keep from dropping an unused result (and so its
// fault) in an optimised build.
Extended Opaque(Extended x) {
  asm volatile("" : "+m"(x));
  return x;
}
void Keep(Extended x) { asm volatile("" : : "m"(x)); }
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

}  // namespace
