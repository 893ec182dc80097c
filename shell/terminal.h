// The console's backend on a real terminal (Linux, ANSI/VT sequences, UTF-8).  The
// console (console.cc) keeps the screen model and calls these; nothing else does.
#pragma once

#include "shell/console.h"

// Takes over the terminal on standard input and output: no echo, no canonical mode,
// no XON/XOFF, Ctrl-C as a signal, no autowrap, scroll region rows 1 to 25.  Returns
// false, touching nothing, when either is not a terminal.
bool OpenTerminal();
// Gives the terminal back as OpenTerminal found it.  Idempotent; usable from a signal
// handler's way out.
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
