/*
 * Builds the terminal's byte stream by comparing the screen model with a record of what the
 * terminal shows. AppendFrame applies a resize first, then an erase or a scroll, and each of these
 * brings the record up to date, so that the cell comparison that follows sees what the terminal
 * holds by then. Bytes and record must change together: a cell recorded but not sent stays wrong
 * on the terminal until it changes again or the screen is erased.
 */
#include "platform/posix/terminal_frame.h"

#include "platform/code_page.h"
#include "platform/console_backend.h"

namespace {

void AppendNumber(TerminalBytes& out, int number) {
  // Digits come out lowest first and are appended backwards: 25 is stored as '5', '2'. Zero still
  // gives one digit; the number must not be negative.
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0 && count < 12);
  while (count > 0) AppendBytes(out, &digits[--count], 1);
}

// Setting the region also sends the terminal's cursor home, so a position must follow before
// anything is drawn.
void AppendScrollRegion(TerminalBytes& out, int rows) {
  AppendBytes(out, "\x1b[1;");
  AppendNumber(out, rows);
  AppendBytes(out, "r");
}

// PC colour order (blue is 1, red 4) against ANSI order (red is 1, blue 4); 8 to 15
// are the bright ANSI colours.
int AnsiForeground(int colour) {
  // Colour 1 gives 30 + 4 = 34, colour 12 gives 90 + 1 = 91.
  constexpr int AnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (colour >= 8 ? 90 : 30) + AnsiOfPc[colour & 7];
}

void AppendAttributes(TerminalBytes& out, const ScreenCell& cell) {
  // The leading 0 resets everything, which is what ends the blinking of an earlier cell.
  AppendBytes(out, "\x1b[0;");
  AppendNumber(out, AnsiForeground(cell.Colour & 15));
  if (cell.Blink) AppendBytes(out, ";5");
  AppendBytes(out, "m");
}

void AppendGlyph(TerminalBytes& out, const TerminalCharset& charset, unsigned char character) {
  if (!charset.Utf8) {
    AppendBytes(out, reinterpret_cast<const char*>(&charset.ByteOfGlyph[character]), 1);
    return;
  }
  char utf8[4];
  AppendBytes(out, utf8, static_cast<std::size_t>(EncodeUtf8(TerminalGlyphOf(character), utf8)));
}

// A blank looks the same in every colour, since the background is never set.
bool LookTheSame(const ScreenCell& a, const ScreenCell& b) {
  if (a.Character == ' ' && b.Character == ' ') return true;
  return a.Character == b.Character && a.Colour == b.Colour && a.Blink == b.Blink;
}

// Only the low four bits are compared, since AppendAttributes sends no others.
bool SameAttributes(const ScreenCell& a, const ScreenCell& b) {
  return (a.Colour & 15) == (b.Colour & 15) && a.Blink == b.Blink;
}

void BlankRow(ScreenCell (&row)[ScreenColumns]) {
  for (ScreenCell& cell : row) cell = {' ', LightGrey, false};
}

void EraseShown(ShownScreen& shown, TerminalBytes& out) {
  AppendBytes(out, "\x1b[0m\x1b[2J");
  for (auto& row : shown.Cells) BlankRow(row);
  shown.Known = true;
}

// Line feeds at the region's last row move the terminal's rows up as the model's
// moved, so only the new rows at the bottom need drawing.
void ScrollShown(int rows, ShownScreen& shown, TerminalBytes& out) {
  // Nothing shown would survive such a scroll, and the row arithmetic below would start at a
  // negative row.
  if (rows >= shown.VisibleRows) {
    EraseShown(shown, out);
    return;
  }
  // A line feed scrolls only from the region's last row; higher up it would just move the cursor.
  // With 25 rows and a scroll of 3, rows 3 to 24 move to 0 to 21, and 22 to 24 become blank.
  AppendCursorPosition(out, shown.VisibleRows, 1);
  for (int i = 0; i < rows; ++i) AppendBytes(out, "\n");
  for (int row = 0; row + rows < shown.VisibleRows; ++row)
    for (int column = 0; column < ScreenColumns; ++column)
      shown.Cells[row][column] = shown.Cells[row + rows][column];
  for (int row = shown.VisibleRows - rows; row < shown.VisibleRows; ++row)
    BlankRow(shown.Cells[row]);
}

struct Pen {
  int Row;
  int Column;  // 0: not known (after the last column, where the terminal stays put)
  ScreenCell Attributes;
  bool AttributesKnown;
};

void DrawCell(const TerminalCharset& charset, Pen& pen, int row, int column, const ScreenCell& cell,
              ShownScreen& shown, TerminalBytes& out) {
  if (pen.Row != row || pen.Column != column) AppendCursorPosition(out, row, column);
  // A blank is sent without its colour, and the pen then keeps the attributes the terminal still
  // has.
  if (cell.Character != ' ' && (!pen.AttributesKnown || !SameAttributes(pen.Attributes, cell))) {
    AppendAttributes(out, cell);
    pen.Attributes = cell;
    pen.AttributesKnown = true;
  }
  AppendGlyph(out, charset, cell.Character);
  shown.Cells[row - 1][column - 1] = cell;
  pen.Row = row;
  pen.Column = column < shown.VisibleColumns ? column + 1 : 0;
}

void DrawChanges(const ScreenModel& screen, const TerminalCharset& charset, ShownScreen& shown,
                 TerminalBytes& out) {
  // Row 0 matches no cell, so the first cell drawn in a frame gets a position, and the first that
  // is not blank its colour.
  Pen pen{0, 0, {}, false};
  for (int row = 1; row <= shown.VisibleRows; ++row)
    for (int column = 1; column <= shown.VisibleColumns; ++column) {
      const ScreenCell& cell = screen.Cells[row - 1][column - 1];
      if (!LookTheSame(cell, shown.Cells[row - 1][column - 1]))
        DrawCell(charset, pen, row, column, cell, shown, out);
    }
}

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

}  // namespace

void AppendBytes(TerminalBytes& out, const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length && out.Length < sizeof out.Bytes; ++i)
    out.Bytes[out.Length++] = text[i];
}

void AppendCursorPosition(TerminalBytes& out, int row, int column) {
  AppendBytes(out, "\x1b[");
  AppendNumber(out, row);
  AppendBytes(out, ";");
  AppendNumber(out, column);
  AppendBytes(out, "H");
}

char32_t TerminalGlyphOf(unsigned char character) {
  constexpr char32_t ControlGlyphs[32] = {
      U' ',   0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
      0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
      0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
  };
  if (character < 32) return ControlGlyphs[character];
  if (character == 127) return 0x2302;
  return CodePointOfCp852(character);
}

void AppendTerminalSize(TerminalSize size, ShownScreen& shown, TerminalBytes& out) {
  // One unknown dimension makes both unknown: 10 rows by 0 columns is taken as the full screen.
  const bool known = size.Rows > 0 && size.Columns > 0;
  shown.VisibleRows = known && size.Rows < ScreenRows ? size.Rows : ScreenRows;
  shown.VisibleColumns = known && size.Columns < ScreenColumns ? size.Columns : ScreenColumns;
  AppendBytes(out, "\x1b[?7l");
  AppendScrollRegion(out, shown.VisibleRows);
  shown.Known = false;
}

void AppendFrame(const ScreenModel& screen, int scrolledRows, bool cleared,
                 const TerminalSize* resized, const TerminalCharset& charset, ShownScreen& shown,
                 TerminalBytes& out) {
  AppendBytes(out, "\x1b[?25l");
  // This must precede the test of Known, which it clears: after a resize the frame erases, and
  // scrolledRows no longer matters.
  if (resized != nullptr) AppendTerminalSize(*resized, shown, out);
  if (!shown.Known || cleared) {
    EraseShown(shown, out);
  } else if (scrolledRows > 0) {
    ScrollShown(scrolledRows, shown, out);
  }
  DrawChanges(screen, charset, shown, out);
  AppendCursorPosition(out, Clamp(screen.CursorRow, 1, shown.VisibleRows),
                       Clamp(screen.CursorColumn, 1, shown.VisibleColumns));
  AppendBytes(out, "\x1b[?25h");
}

void AppendFinalPosition(const ScreenModel* last, const ShownScreen& shown, TerminalBytes& out) {
  const int row = last != nullptr ? RowAfterProgramText(*last) : 1;
  // With 10 visible rows and a target row of 12, the cursor goes to row 10 and a single line end
  // scrolls once.
  const int lastRow = row < shown.VisibleRows ? row : shown.VisibleRows;
  AppendCursorPosition(out, lastRow, 1);
  // Past the last row the terminal scrolls, now that the whole screen is the region.
  if (row > lastRow) AppendBytes(out, "\r\n");
}
