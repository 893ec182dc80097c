/*
 * Turns the scripted console's tone log into one comparable line, builds entries from a table of
 * precomputed values, and runs a step in a forked child to capture its output and exit code.
 * WorkedEntryOf finds a table row by its typed text and EntryOf stores that row's numbers in the
 * program's own form. The child runner is built only where fork and pipe exist.
 */
#include "testing/test_support.h"

#include <cstdio>
#include <cstdlib>

#if !defined(_WIN32) && !defined(__wasi__)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/console.h"
#include "testing/scripted_console.h"

std::string TonesHeard() {
  std::string heard;
  for (const ToneEvent& tone : ToneLog) {
    if (!heard.empty()) heard += ", ";
    switch (tone.What) {
      case ToneEvent::Start:
        heard += std::to_string(tone.Value) + " Hz";
        break;
      case ToneEvent::Wait:
        heard += std::to_string(tone.Value) + " ms";
        break;
      case ToneEvent::Stop:
        heard += "off";
        break;
    }
  }
  return heard;
}

// Worked out with decimal arithmetic to 40 digits and cut to 20: the value, then
// value * (1 - t) and value * (1 + t) with t = 0.001 / sqrt(DigitCount).  The decades
// are the value's exponent -+ DigitCount div 2, clamped to -3..7 for a resistor and
// -7..5 for a capacitor; the decimals DigitCount - exponent - 2, at least 0.
// clang-format off
const WorkedEntry WorkedEntries[] = {
    {"12 kOhm", ComponentKind::Resistor, 12000.0_x, 11991.514718625761430_x, 12008.485281374238570_x,
     0.00070710678118654752440_x, 2, 0, 3, 5},
    {"12 MOhm", ComponentKind::Resistor, 12e6_x, 11991514.718625761430_x, 12008485.281374238570_x,
     0.00070710678118654752440_x, 2, 0, 6, 7},
    {"12 mOhm", ComponentKind::Capacitor, 12000.0_x, 11991.514718625761430_x, 12008.485281374238570_x,
     0.00070710678118654752440_x, 2, 0, 3, 5},                              // 12 millifarad
    {"12.", ComponentKind::Resistor, 12.0_x, 11.993071796769724491_x, 12.006928203230275509_x,
     0.00057735026918962576451_x, 3, 0, 0, 2},
    {"1.0100n", ComponentKind::Capacitor, 0.00101_x, 0.0010095876692266314984_x, 0.0010104123307733685016_x,
     0.00040824829046386301637_x, 6, 7, -6, 0},
    {"0.55", ComponentKind::Resistor, 0.55_x, 0.549725_x, 0.550275_x, 0.0005_x, 4, 3, -3, 1},
    {"1p", ComponentKind::Capacitor, 0.000001_x, 0.000000999_x, 0.000001001_x, 0.001_x, 1, 5, -6, -6},
    {"2M2", ComponentKind::Resistor, 2e6_x, 1998000.0_x, 2002000.0_x, 0.001_x, 1, 0, 6, 6},   // 2 megaohm
    {"0.00001", ComponentKind::Resistor, 0.00001_x, 0.0000099962203552699077277_x,
     0.000010003779644730092272_x, 0.00037796447300922722721_x, 7, 10, -3, -2},
    {"10000M", ComponentKind::Resistor, 1e10_x, 9995527864.0450004206_x, 10004472135.954999579_x,
     0.00044721359549995793928_x, 5, 0, 8, 7},                              // an empty range
    {"94", ComponentKind::Resistor, 94.0_x, 93.933531962568464533_x, 94.066468037431535467_x,
     0.00070710678118654752440_x, 2, 0, 0, 2},
    {"94.0u", ComponentKind::Capacitor, 94.0_x, 93.953_x, 94.047_x, 0.0005_x, 4, 1, -1, 3},
    {"2.", ComponentKind::Resistor, 2.0_x, 1.9985857864376269050_x, 2.0014142135623730950_x,
     0.00070710678118654752440_x, 2, 0, -1, 1},
    {"3.", ComponentKind::Resistor, 3.0_x, 2.9978786796564403574_x, 3.0021213203435596426_x,
     0.00070710678118654752440_x, 2, 0, -1, 1},
    {"6.000", ComponentKind::Resistor, 6.0_x, 5.9973167184270002524_x, 6.0026832815729997476_x,
     0.00044721359549995793928_x, 5, 3, -2, 2},
    {"4.0000000000", ComponentKind::Resistor, 4.0_x, 3.9988452994616207485_x, 4.0011547005383792515_x,
     0.00028867513459481288225_x, 12, 10, -3, 6},
};
// clang-format on
const int WorkedEntryCount = static_cast<int>(std::size(WorkedEntries));

// The text must match to the character: "12." is in the table, "12" is not. The table lives as
// long as the program, so the returned reference stays valid.
const WorkedEntry& WorkedEntryOf(std::string_view typed) {
  for (const WorkedEntry& worked : WorkedEntries)
    if (typed == worked.Typed) return worked;
  // A string_view need not end in a zero byte, so its length is passed with the pointer.
  std::fprintf(stderr, "no worked entry for \"%.*s\"\n", static_cast<int>(typed.size()),
               typed.data());
  std::abort();
}

Entry EntryOf(std::string_view typed) {
  const WorkedEntry& worked = WorkedEntryOf(typed);
  // Fields not set below stay zero. HalfWidth is not carried over and shows only in the bounds:
  // for "94", 94 * (1 - 0.000707...) gives the lower 93.9335...
  Entry entry{};
  entry.EnteredValue = StoreReal6(worked.Value);
  entry.LowerBound = StoreReal6(worked.Lower);
  entry.UpperBound = StoreReal6(worked.Upper);
  entry.LowestDecade = worked.LowestDecade;
  entry.HighestDecade = worked.HighestDecade;
  entry.DigitCount = worked.DigitCount;
  entry.ReportDecimals = worked.ReportDecimals;
  entry.ComponentKind = worked.ComponentKind;
  return entry;
}

#if !defined(_WIN32) && !defined(__wasi__)
ChildOutcome RunInAChild(const std::function<void()>& step) {
  int channel[2];
  if (pipe(channel) != 0) std::abort();
  // Text still buffered here would be copied into the child by fork and could come out a second
  // time, through the pipe.
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    dup2(channel[1], STDOUT_FILENO);
    step();
    // _exit runs no exit handlers and flushes no stdio buffers, so the test program's clean-up
    // stays with the parent, and a step that prints through stdio must flush for its text to be
    // told.
    _exit(0);
  }
  // While the parent holds a write end open, read never reports the end and the loop below would
  // hang.
  close(channel[1]);
  ChildOutcome outcome{-1, ""};
  char buffer[4096];
  ssize_t received;
  // Read to the end before waiting: a child with more to tell than the pipe holds would otherwise
  // block in write while the parent blocks in waitpid.
  while ((received = read(channel[0], buffer, sizeof buffer)) > 0)
    outcome.Told.append(buffer, static_cast<std::size_t>(received));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal, as by abort, has no exit status, so the -1 set above stays.
  if (WIFEXITED(status)) outcome.ExitCode = WEXITSTATUS(status);
  return outcome;
}
#endif
