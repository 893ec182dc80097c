#include "numbers/run_time_error.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <source_location>
#include <string>

#include "numbers/checked_integer.h"
#include "numbers/number_text.h"

namespace {

TEST(RunTimeError, TextHasThreeDigitsAndTwoHexGroups) {
  char text[40];
  // 5 is padded to 005 and 0xA3 to 00A3, so the line has the same length for both errors.
  FormatRunTimeError(5, {0x0103, 0x00A3}, text);
  EXPECT_STREQ(text, "Runtime error 005 at 0103:00A3.");
  FormatRunTimeError(215, {0xFFFF, 0x0001}, text);
  EXPECT_STREQ(text, "Runtime error 215 at FFFF:0001.");
}

TEST(RunTimeError, PlaceNamesTheSourceFileAndLine) {
  // Keep this call exactly two lines above the last check, which finds its line as __LINE__ - 2; a
  // line inserted between them breaks the test.
  const ErrorPlace place = PlaceOf(std::source_location::current());
  EXPECT_EQ(place.High, UnknownSourceFile);  // a test file has no number
  EXPECT_EQ(place.Low, __LINE__ - 2);
}

// The files that name places have their numbers from the table, whatever the build;
// a path is matched by whole folder names, and a test's file has none.
TEST(RunTimeError, SourceFilesAreNumberedByTheirPathsInTheTree) {
  const struct {
    const char* Path;
    std::uint16_t Folder;  // UnknownSourceFile for none
  } files[] = {
      {"numbers/number_text.cc", 2},
      {"entry/value_entry.cc", 3},
      {"search/generator.cc", 4},
      {"report/duplicates.cc", 5},
      {"shell/driver.cc", 6},
      {"/home/someone/kombinace/report/duplicates.cc", 5},  // a path outside the map
      {"/tmp/myreport/duplicates.cc", UnknownSourceFile},   // not the folder
      {"report/duplicates_test.cc", UnknownSourceFile},
      {"testing/working_files.cc", UnknownSourceFile},
  };
  for (const auto& file : files) {
    const std::uint16_t number = SourceFileNumber(file.Path);
    EXPECT_EQ(number == UnknownSourceFile ? UnknownSourceFile : number >> 8, file.Folder)
        << file.Path;
  }
  EXPECT_EQ(SourceFileNumber("/home/someone/kombinace/report/duplicates.cc"),
            SourceFileNumber("report/duplicates.cc"));
  EXPECT_NE(SourceFileNumber("search/generator.cc"), SourceFileNumber("search/e12_series.cc"));
}

// SourcePlace is worked out where it is written: here, a test's file and this line.
TEST(RunTimeError, SourcePlaceIsTheLineWhereItIsMade) {
  constexpr SourcePlace here;
  static_assert(here.Place.High == UnknownSourceFile);
  EXPECT_EQ(here.Place.Low, __LINE__ - 2);
}

// The step is registered inside the child, so it does not stay set for other tests. The anchored
// pattern also shows that its output comes first and nothing follows the line end.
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
  // Results exactly on a limit, 32767, -32768 and the upper bound 3, must still pass.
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

}  // namespace
