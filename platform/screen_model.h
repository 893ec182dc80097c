// The console's screen as the program sees it: 80 x 25 cells, each a character of code
// page 852 in one of 16 colours (16 to 31 are 0 to 15 blinking), and a cursor.  The
// console's operations (console.h) update it; its backends (console_backend.h) show it;
// the tests read it.  Columns and rows count from 1.
#pragma once

#include <cstdint>

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;

// The console's colour numbers, as the program uses them.
enum ConsoleColour : int {
  Black = 0,
  Red = 4,
  Brown = 6,
  LightGrey = 7,
  DarkGrey = 8,
  LightBlue = 9,
  LightGreen = 10,
  LightCyan = 11,
  LightRed = 12,
  LightMagenta = 13,
  White = 15,
  BlinkBit = 16,
};

struct ScreenCell {
  std::uint8_t Character;  // code page 852
  std::uint8_t Colour;     // 0 to 15
  bool Blink;
};

struct ScreenModel {
  ScreenCell Cells[ScreenRows][ScreenColumns];  // [row - 1][column - 1]
  int CursorColumn;
  int CursorRow;
  int TextColour;  // 0 to 31, as last set
};
