// The vocabulary the tests above the arithmetic share: the tones the scripted console
// heard and entries whose band is worked out by hand.  What they say of numbers comes
// with it from testing/number_support.h, the working-directory scaffolding from
// testing/working_directory.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "entry/value_entry.h"
#include "numbers/real6.h"
#include "testing/number_support.h"
#include "testing/working_directory.h"

// --- The scripted console ------------------------------------------------------------

// The tones since the console was set up, in order: "1000 Hz, 100 ms, off" for a
// tone started at 1000 Hz, a wait of 100 ms and the tone stopped.
std::string TonesHeard();

// --- A step that stops the program ----------------------------------------------------

#if !defined(_WIN32) && !defined(__wasi__)
// What a child process told on its standard output, and how it ended (-1 where it did
// not exit).
struct ChildOutcome {
  int ExitCode;
  std::string Told;
};

// Runs `step` in a child process of its own, which then exits with 0 unless the step
// stopped it first (a run-time error's exit): the test goes on, and compares what each
// child told.
ChildOutcome RunInAChild(const std::function<void()>& step);
#endif

// --- Entries worked out by hand ------------------------------------------------------

// A typed entry and what it stands for.  The band is the value times (1 -+ t) with
// t = 0.001 / sqrt(DigitCount), worked out to twenty digits from the decimal value
// (12 kOhm: t = 0.000707106781..., so 11991.51471862576143 to 12008.48528137423857);
// the stored bounds lie within a few units in the last place of these.
struct WorkedEntry {
  const char* Typed;
  ::ComponentKind ComponentKind;
  Extended Value;  // ohms or microfarads
  Extended Lower;
  Extended Upper;
  Extended HalfWidth;  // t
  std::int16_t DigitCount;
  std::int16_t ReportDecimals;
  std::int16_t LowestDecade;
  std::int16_t HighestDecade;
};

extern const WorkedEntry WorkedEntries[];
extern const int WorkedEntryCount;

// The row of WorkedEntries for `typed`; a line not in the table ends the run.
const WorkedEntry& WorkedEntryOf(std::string_view typed);

// The entry the value entry gives for `typed`, its reals stored from the worked
// decimals rather than from the program's own formula.
Entry EntryOf(std::string_view typed);
