// The signals while the Unix terminal's backend (console.cc) has the terminal: which
// of them end the program, stop it or are only noted, the handlers that give the
// terminal back before the program ends or stops, and the masks that hold them back
// while a frame is drawn.  The terminal itself is the backend's: a handler does what it
// has to through the steps the backend hands over, each of which only writes from
// memory, so that it may run in a handler.
//
// What a caller may rely on, between InstallTerminalSignals and RestoreTerminalSignals:
// - every signal whose own action ends the program (SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,
//   SIGUSR1, the real-time ones from the kernel's first, 32, with the two the C library
//   keeps for itself, and the rest) closes the terminal (Close), and then
//   ends the program as its own action would, with the status of that signal and a
//   core where it makes one; one ignored from the start stays ignored, and SIGXFSZ is
//   the files';
// - a fault of the program's own (SIGSEGV, SIGFPE, ... raised by an instruction) goes
//   on, with the terminal closed, to the handler that had it before (the
//   floating-point trap's run-time error, a sanitizer's report);
// - SIGINT and SIGWINCH are noted (NoteBreak, NoteResize); SIGTSTP gives the terminal
//   back (GiveBackForStop) and stops the program, and SIGCONT takes the terminal again
//   (TakeBack);
// - no handler runs inside another; none interrupts a read with a restart (no
//   SA_RESTART), so a blocked read returns and the break is noticed.
#pragma once

#include <signal.h>

// What a signal makes the terminal do.  Each is called from a handler, with the
// terminal's other signals held back.
struct TerminalSignalSteps {
  void (*NoteBreak)();        // SIGINT, the break key
  void (*NoteResize)();       // SIGWINCH
  void (*GiveBackForStop)();  // before the program stops
  void (*TakeBack)();         // continued: the terminal taken again
  void (*Close)();            // before the program ends: the terminal given back for good
};

// Installs the handlers, which call these steps.
void InstallTerminalSignals(const TerminalSignalSteps& steps);
// Puts back the actions the handlers replaced.  Safe to call from a handler.
void RestoreTerminalSignals();

// Holds back the terminal's signals but the faults (a stop or an end in the middle of a
// frame would give the terminal back inside a sequence); the mask before goes into
// previous, for sigprocmask(SIG_SETMASK) to put back.
void HoldTerminalSignals(sigset_t& previous);
// The mask for a wait that lets in what ends the program or asks for it (Ctrl-C, a
// resize), made from the mask held before the wait.
sigset_t LettingEndingSignalsIn(const sigset_t& held);

// Ends the program as the signal's own action would: its status and its core, not a
// status made to look so.
[[noreturn]] void EndAsTheSignalWould(int signal);
