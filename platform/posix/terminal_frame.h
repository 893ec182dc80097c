// The bytes the Unix terminal is sent: a frame that brings what the terminal shows in
// line with the screen model, worked out from both and nothing else, and the pieces the
// terminal's set-up and closing are made of.  Every sequence is listed at the top of
// console.cc.  The bytes go into plain memory with no allocation, so that a signal
// handler may build its closing from the same pieces.
//
// What a caller may rely on: AppendFrame sends only the cells that look different from
// what is shown (a blank looks the same in every colour), in row order, with a cursor
// position only where the next cell is not where the terminal's cursor already stands
// and the colour only where it changes; a scroll of the model is a scroll of the
// terminal's region, after which only the new rows are drawn; nothing beyond the
// terminal's visible rows and columns is sent.  The cursor is hidden while the frame is
// drawn and ends at the model's cursor, clipped to the visible part.
#pragma once

#include <cstddef>

#include "platform/posix/terminal_charset.h"
#include "platform/screen_model.h"

// Room for any one frame: a whole redraw is at most 21 bytes a cell (a position, the
// colour with blinking, a glyph of three bytes), 42000 bytes for 80 x 25.
struct TerminalBytes {
  char Bytes[65536];
  std::size_t Length = 0;
};

// What the terminal shows, cell by cell, and how much of the model it can show.
struct ShownScreen {
  ScreenCell Cells[ScreenRows][ScreenColumns];
  bool Known = false;  // false: the next frame erases the terminal and draws everything
  int VisibleRows = ScreenRows;
  int VisibleColumns = ScreenColumns;
};

// Appends the text; what would not fit is dropped, which the room above rules out.
void AppendBytes(TerminalBytes& out, const char* text, std::size_t length);
template <std::size_t N>
void AppendBytes(TerminalBytes& out, const char (&text)[N]) {
  AppendBytes(out, text, N - 1);
}
// ESC [ row ; column H.
void AppendCursorPosition(TerminalBytes& out, int row, int column);

// The code point shown for the console's character: code page 852, and the PC's symbols
// for the control characters below 32 and 127.
char32_t TerminalGlyphOf(unsigned char character);

// The terminal's whole size; the program uses the top-left 80 x 25 of it.  0 for a
// size not known, taken as the whole 80 x 25.
struct TerminalSize {
  int Rows;
  int Columns;
};

// The terminal has this size now: what a resize may have undone is set up again
// (autowrap off, the scroll region over the visible rows), and the next frame draws
// everything.
void AppendTerminalSize(TerminalSize size, ShownScreen& shown, TerminalBytes& out);

// The frame for `screen`, which has scrolled up `scrolledRows` rows, or been cleared,
// since the last frame, on a terminal that was `resized` to a new size meanwhile (null
// when it was not); `shown` is brought up to date with it.
void AppendFrame(const ScreenModel& screen, int scrolledRows, bool cleared,
                 const TerminalSize* resized, const TerminalCharset& charset, ShownScreen& shown,
                 TerminalBytes& out);

// The cursor to the start of the row after the program's text (RowAfterProgramText of
// `last`, row 1 without one), scrolling the terminal where that row is below the visible
// ones.  For the closing, after the scroll region is the whole screen again.
void AppendFinalPosition(const ScreenModel* last, const ShownScreen& shown, TerminalBytes& out);
