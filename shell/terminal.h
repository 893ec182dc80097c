// The console's backend on a real terminal (Linux, ANSI/VT sequences, UTF-8).  The
// console (console.cc) keeps the screen model and calls these; nothing else does.
#pragma once

#include "shell/console.h"

enum TerminalOutcome { TerminalTaken, NotATerminal, TerminalCannotShowScreen };

// Takes over the terminal on standard input and output: no echo, no canonical mode,
// no XON/XOFF, Ctrl-C as a signal, no autowrap, scroll region rows 1 to 25.  Touches
// nothing and says why when either is not a terminal, or when TERM is unset, empty or
// "dumb", a terminal that would show the screen's sequences as text.
//
// While the terminal is taken: SIGTERM, SIGHUP and SIGQUIT give it back and end the
// program with 128 + the signal; SIGTSTP gives it back and stops the program, and once
// continued in the foreground the program takes it again and redraws the whole screen.
TerminalOutcome OpenTerminal();
// Gives the terminal back as OpenTerminal found it (or as the shell had it when the
// program was last continued).  Idempotent; usable from a signal handler's way out.
void CloseTerminal();
// Brings the terminal in line with the model.  scrolledRows is how often the model
// scrolled up since the last call, cleared whether it was cleared since then.
void ShowScreen(const ScreenModel& screen, int scrolledRows, bool cleared);
// Reads raw key bytes, waiting up to timeoutMilliseconds (-1: no limit).  Returns the
// number read, 0 when the time ran out, -1 when a signal interrupted the wait.
int ReadTerminalBytes(unsigned char* buffer, int size, int timeoutMilliseconds);
// True once Ctrl-C has been pressed.
bool BreakRequested();
// The speaker: the real tone on a Linux virtual console that allows it, otherwise the
// terminal bell, once per signal.
void SoundTone(int hertz);
void SilenceTone();
