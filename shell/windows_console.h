// The console's backend in a Windows console (also wine's console in a Unix terminal).
// It provides what terminal.h declares for the terminal backend (OpenTerminal,
// CloseTerminal, ShowScreen, BreakRequested, SoundTone, SilenceTone) with the console
// API, and, in place of ReadTerminalBytes, keys that are already decoded: the console
// reports keys, not bytes.
//
// What the console shows: the model's 80 x 25 cells at the top left of the console's
// window, each as a UTF-16 character and an attribute whose foreground is the cell's
// colour (the console's colour numbers are the PC's) and whose background is the one
// the console had at start.  The console has no blinking; a blinking cell shows its
// colour.  OpenTerminal keeps the console's modes, text attributes and cursor, and
// CloseTerminal gives them back, with the cursor below the program's text.
//
// Ctrl-C and Ctrl-Break reach a console control handler, which only takes note:
// BreakRequested() becomes true and a key wait returns.
#pragma once

#include <string>

#include "shell/terminal.h"

// Waits for key presses and appends them, decoded (windows_keys.h), to keys.  Returns
// once at least one key was appended, or at once when Ctrl-C or Ctrl-Break has been
// pressed.  A console that cannot be read any more ends the program with exit code 129,
// as a hang-up does on a terminal.
void ReadConsoleKeys(std::string& keys);

// Waits milliseconds; while a tone is on (SoundTone) it sounds for the whole wait at
// its pitch.  The wait lasts as long also where the speaker cannot sound.
void PauseMilliseconds(int milliseconds);
