// The console every part of the program writes to and reads keys from: an 80 x 25
// text screen with 16 colours (16 to 31 are 0 to 15 blinking), a cursor, keys and a
// speaker.  The operations update the screen model `Screen`, and the console's backend
// (console_backend.h: the real terminal, or a script in the tests) shows the model
// after each operation and gives the keys.  Tests read the model.
//
// Texts are in code page 852, the console's code page: use Cp852("...") (code_page.h)
// for the program's Czech texts.  Columns and rows count from 1.
//
// Ctrl-C (in place of Ctrl-Break) is noticed at the next key read or console write:
// the console writes "^C" and a line end and the program ends with exit code 255.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen_model.h"

inline constexpr int LongestInputLine = 126;
inline constexpr int BreakExitCode = 255;

extern ScreenModel Screen;

// All cells blank in the current colour; cursor at column 1, row 1.
void ClearScreen();
// Moves the cursor; a position off the screen is ignored.
void MoveCursor(int column, int row);
// Colour of later writes: 0 to 15, or 16 to 31 for 0 to 15 blinking.
void SetTextColour(int colour);
// Writes at the cursor, which advances; after column 80 the text goes on at column 1 of
// the next row (scrolling the screen when that is past row 25).
void WriteText(std::string_view text);
// Carriage return and line feed; on row 25 the screen scrolls up one row.
void WriteLineEnd();
// count blanks at the cursor.
void WriteBlanks(int count);
// Waits for the next key (keys typed ahead first) and returns its character, not
// echoed.  A key without a character returns 0 and leaves its key code (for example
// 59 for F1, 72 for the up arrow, 37 for Alt-K; keys.h) for the next ReadSingleKey.
unsigned char ReadSingleKey();
// Reads a line, echoed in the current colour, up to Enter, which moves the cursor to
// column 1 of the next row.  At most 126 characters; other characters below 32 are
// ignored.  Backspace (DEL or BS) or Ctrl-S deletes one character, Esc or Ctrl-A the
// whole line; Ctrl-D puts back one further character of the previous line, Ctrl-F all
// of them.  A key code left by ReadSingleKey is discarded, and keys without a
// character (function, cursor and Alt keys) are ignored.
std::string ReadInputLine();
// a-z become A-Z; every other character is unchanged.
unsigned char UpperCaseAscii(unsigned char c);
// The tone sounds from StartTone to StopTone; a second StartTone changes the pitch.
void StartTone(int hertz);
// Shows everything written so far, then waits.
void WaitMilliseconds(int milliseconds);
void StopTone();

// --- Set-up -----------------------------------------------------------------------

// Takes over the real terminal on standard input and output.  When either is not a
// terminal, or the terminal cannot show the screen (TERM unset, empty or "dumb"), says
// so in one line on standard error and ends the program with exit code 1.  The
// terminal is given back on every way out of the program.
void SetUpConsole();
// Shows what is pending, then gives the terminal back as it was found (modes, scroll
// region, autowrap, cursor, colours); the screen itself is left as it is.  Later
// operations change only the model.  Safe to call more than once, and it is what a
// run-time error report does first.
void RestoreConsole();

// True while keys the backend has handed over are not yet read (the key code after
// a 0 from ReadSingleKey, say).
bool ReceivedKeysLeft();
