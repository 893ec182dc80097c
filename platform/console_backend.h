// What shows the console's screen model and gives it keys: the real terminal, the
// Windows console, or a script in the tests.  The console (console.h) keeps the model
// and calls its backend; nothing else does.  Every operation of the console that could
// show something calls ShowScreen, so the device may draw whenever it is called.
#pragma once

#include <string>
#include <string_view>

#include "platform/screen_model.h"

struct ConsoleBackend {
  // Brings the device in line with the model.  scrolledRows is how often the model
  // scrolled up since the last call; cleared, whether it was cleared since then.
  void (*ShowScreen)(const ScreenModel& screen, int scrolledRows, bool cleared);
  // Waits for the next key and appends it, decoded, to keys: its character, or 0 and
  // its key code (keys.h).  Returns at once, appending nothing, once a break is
  // requested.
  void (*ReadKeys)(std::string& keys);
  // True once Ctrl-C (or Ctrl-Break) has been pressed.
  bool (*BreakRequested)();
  // The speaker: a tone from StartTone to StopTone, waits of the given length.
  void (*StartTone)(int hertz);
  void (*Wait)(int milliseconds);
  void (*StopTone)();
  // Each text the console writes, as given to WriteText; may be null.
  void (*NoteText)(std::string_view text);
  // Gives the device back as it was found.  Safe to call more than once, and from the
  // way out of a run-time error.
  void (*Close)();
};

// The row where the device's cursor goes when it is given back: below everything the
// program wrote, and not above the cursor, so that what comes next (the shell's prompt,
// a run-time error line) overwrites nothing.  May be past row 25.  Reads only the
// model, so a signal handler may call it.
int RowAfterProgramText(const ScreenModel& screen);

// Makes backend the console's, with a blank screen model in light grey, the cursor at
// column 1, row 1, and no keys or previous line left from before.
void UseConsoleBackend(const ConsoleBackend& backend);

enum ConsoleOpening { ConsoleOpened, NotATerminal, TerminalCannotShowScreen };

struct MachineConsole {
  ConsoleOpening Opening;
  const ConsoleBackend* Backend;  // null unless opened
};

// Takes over the machine's own console (the Unix terminal on standard input and
// output, or the Windows console) and gives its backend; touches nothing when it
// cannot.  Each build links one definition.
MachineConsole OpenMachineConsole();
