/*
 * Checks the console by feeding it scripted key bytes and reading back the cell grid, the cursor
 * and the tone log. Output tests write through the console calls and then compare Screen, whose
 * cursor and row texts count from 1 while Cells counts from 0. Input tests queue their bytes first
 * and then read keys or a whole line. This state is shared and lives outside the fixture, so the
 * scripted console is set up before each test and again for each case of the line editor table.
 */
#include "shell/console.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/code_page.h"
#include "shell/test_support.h"

namespace {

class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override { SetUpScriptedConsole(); }
};

TEST_F(ConsoleTest, TextWrapsAfterColumn80) {
  MoveCursor(75, 3);
  WriteText("abcdefgh");
  // Columns 75 to 80 hold six characters, "abcdef"; "gh" takes columns 1 and 2 of row 4, which
  // leaves the cursor at column 3.
  EXPECT_EQ(ScreenRowText(3).substr(74), "abcdef");
  EXPECT_EQ(Trimmed(ScreenRowText(4)), "gh");
  EXPECT_EQ(Screen.CursorColumn, 3);
  EXPECT_EQ(Screen.CursorRow, 4);
  // The 80th character of a row moves the cursor to the next row at once.
  MoveCursor(80, 6);
  WriteText("x");
  EXPECT_EQ(Screen.CursorColumn, 1);
  EXPECT_EQ(Screen.CursorRow, 7);
}

TEST_F(ConsoleTest, LineEndOnRow25ScrollsUpOneRow) {
  for (int row = 1; row <= 25; ++row) {
    WriteText("row " + std::to_string(row));
    // Row 25 gets no line end here, because that would already scroll; the one after the loop is
    // the first to do so.
    if (row < 25) WriteLineEnd();
  }
  EXPECT_EQ(Screen.CursorRow, 25);
  WriteLineEnd();
  EXPECT_EQ(Trimmed(ScreenRowText(1)), "row 2");
  EXPECT_EQ(Trimmed(ScreenRowText(24)), "row 25");
  EXPECT_EQ(Trimmed(ScreenRowText(25)), "");
  EXPECT_EQ(Screen.CursorRow, 25);
  EXPECT_EQ(Screen.CursorColumn, 1);
  // Wrapping past column 80 of row 25 scrolls as well.
  MoveCursor(79, 25);
  // The y and z fill columns 79 and 80, the wrap after z scrolls them up to row 24, and the
  // exclamation mark starts the new row 25.
  WriteText("yz!");
  EXPECT_EQ(Trimmed(ScreenRowText(24)).substr(78), "yz");
  EXPECT_EQ(Trimmed(ScreenRowText(25)), "!");
}

TEST_F(ConsoleTest, ColourAndBlinkPerCell) {
  SetTextColour(LightRed);
  WriteText("a");
  SetTextColour(White | BlinkBit);
  WriteText("b");
  SetTextColour(DarkGrey);
  WriteBlanks(5);
  EXPECT_EQ(Screen.Cells[0][0].Colour, LightRed);
  EXPECT_FALSE(Screen.Cells[0][0].Blink);
  EXPECT_EQ(Screen.Cells[0][1].Colour, White);
  EXPECT_TRUE(Screen.Cells[0][1].Blink);
  // The letters take columns 1 and 2 and the blanks 3 to 7, so this is the last blank: blanks
  // carry the text colour as letters do.
  EXPECT_EQ(Screen.Cells[0][6].Colour, DarkGrey);
  EXPECT_EQ(Screen.CursorColumn, 8);
}

TEST_F(ConsoleTest, ClearScreenUsesTheCurrentColourAndHomesTheCursor) {
  WriteText("old");
  SetTextColour(Brown);
  ClearScreen();
  EXPECT_EQ(Trimmed(ScreenRowText(1)), "");
  // The bottom right cell was not written by the text above, so its colour can only come from the
  // clearing.
  EXPECT_EQ(Screen.Cells[24][79].Colour, Brown);
  EXPECT_EQ(Screen.CursorColumn, 1);
  EXPECT_EQ(Screen.CursorRow, 1);
}

TEST_F(ConsoleTest, MoveCursorOffTheScreenIsIgnored) {
  MoveCursor(30, 1);
  // The pairs lie just past each edge, then past two at once. Column 30 is away from the edges, so
  // a move clamped to the screen would show up just as an accepted one would.
  for (auto [column, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-5, -5}}) {
    MoveCursor(column, row);
    EXPECT_EQ(Screen.CursorColumn, 30);
    EXPECT_EQ(Screen.CursorRow, 1);
  }
}

TEST_F(ConsoleTest, CzechTextsAreHeldInCodePage852) {
  WriteText(Cp852("stiskem K program ukončíte"));
  // Each letter takes one cell, so these two sit next to each other; held as UTF-8, the first
  // would fill two cells.
  EXPECT_EQ(Screen.Cells[0][22].Character, 0x9F);  // č
  EXPECT_EQ(Screen.Cells[0][23].Character, 0xA1);  // í
  EXPECT_EQ(Trimmed(ScreenRowText(1)), "stiskem K program ukončíte");
}

TEST_F(ConsoleTest, UpperCaseAsciiOnlyChangesAToZ) {
  EXPECT_EQ(UpperCaseAscii('k'), 'K');
  EXPECT_EQ(UpperCaseAscii('K'), 'K');
  EXPECT_EQ(UpperCaseAscii('z'), 'Z');
  // The character right after z, which an upper bound one too high would change.
  EXPECT_EQ(UpperCaseAscii('{'), '{');
  EXPECT_EQ(UpperCaseAscii(0xA1), 0xA1);  // í stays
  EXPECT_EQ(UpperCaseAscii(0), 0);
}

TEST_F(ConsoleTest, SingleKeysInOrderAndFunctionKeysAsZeroAndCode) {
  // The eight bytes give six reads: each three-byte sequence becomes a 0 and a code, while k and x
  // stay single.
  QueueKeyBytes("k\x1bOPx\x1b[A");
  EXPECT_EQ(ReadSingleKey(), 'k');
  EXPECT_EQ(ReadSingleKey(), 0);
  EXPECT_EQ(ReadSingleKey(), 59);  // F1
  EXPECT_EQ(ReadSingleKey(), 'x');
  EXPECT_EQ(ReadSingleKey(), 0);
  EXPECT_EQ(ReadSingleKey(), 72);  // up
  EXPECT_FALSE(ScriptedKeysLeft());
}

// Esc with a character at once is Alt with that key, a key code like a function key's;
// Esc on its own, with the character after the wait, stays Esc and the character.
TEST_F(ConsoleTest, AltKeysAsZeroAndCodeAndEscOnItsOwn) {
  // Bytes of one call arrive together and those of the next only after the wait, so the same two
  // bytes read first as Alt-K and then as two keys.
  QueueKeyBytes("\x1bk");
  QueueKeyBytes("\x1b");
  QueueKeyBytes("k");
  EXPECT_EQ(ReadSingleKey(), 0);
  EXPECT_EQ(ReadSingleKey(), 37);  // Alt-K
  EXPECT_EQ(ReadSingleKey(), 27);
  EXPECT_EQ(ReadSingleKey(), 'k');
  EXPECT_FALSE(ScriptedKeysLeft());
}

TEST_F(ConsoleTest, ReadingALineDropsTheKeyCodeLeftBehind) {
  QueueKeyBytes("\x1bOQ12k\r");  // F2, then the line
  // Only the 0 is read, so the code of F2 is still pending when the line starts and would
  // otherwise become its first character.
  EXPECT_EQ(ReadSingleKey(), 0);
  EXPECT_EQ(ReadInputLine(), "12k");
}

struct EditCase {
  const char* What;
  std::string Previous;  // the line read before, for Ctrl-D and Ctrl-F
  std::string Keys;
  std::string Line;
  std::string Later = "";  // keys that come after the wait for the rest of a sequence
};

// Ctrl-D copies the previous line's character at the current length: after "99" that is the third
// of "12 kOhm", the blank. Ctrl-F copies everything from there on. Esc needs its following keys in
// Later, since a 4 in the same burst would make it an ignored Alt key.
TEST_F(ConsoleTest, LineEditorKeys) {
  // clang-format off
  const EditCase cases[] = {
      {"plain", "", "12 kOhm\r", "12 kOhm"},
      {"DEL deletes one", "", "123\x7f\r", "12"},
      {"BS deletes one", "", "123\b\r", "12"},
      {"Ctrl-S deletes one", "", "123\x13\r", "12"},
      {"delete on an empty line", "", "\x7f\x7f" "5\r", "5"},
      {"Esc deletes all", "", "123\x1b", "45", "45\r"},
      {"Alt keys ignored", "", "1\x1bx2\x1bK\x1b" "5\x1b 3\r", "123"},
      {"Ctrl-A deletes all", "", "123\x01" "45\r", "45"},
      {"other control keys ignored", "", "1\t2\x02\x0b" "3\r", "123"},
      {"function and cursor keys ignored", "", "1\x1bOP2\x1b[D3\x1b[3~\r", "123"},
      {"Ctrl-D puts back one", "12 kOhm", "\x04\x04\r", "12"},
      {"Ctrl-D after typing", "12 kOhm", "99\x04\r", "99 "},
      {"Ctrl-F puts back the rest", "12 kOhm", "1\x06\r", "12 kOhm"},
      {"Ctrl-F with nothing further", "12", "1234\x06\r", "1234"},
      {"LF ends the line too", "", "7\n", "7"},
      {"accented letters", "", "\xc5\x99\r", "\xfd"},  // ř in code page 852
  };
  // clang-format on
  for (const EditCase& c : cases) {
    SetUpScriptedConsole();
    if (!c.Previous.empty()) {
      // The previous line is typed through the editor itself, which is how it comes to be there
      // for recall.
      QueueKeyBytes(c.Previous + "\r");
      ReadInputLine();
    }
    QueueKeyBytes(c.Keys);
    if (!c.Later.empty()) QueueKeyBytes(c.Later);
    EXPECT_EQ(ReadInputLine(), c.Line) << c.What;
    EXPECT_FALSE(ScriptedKeysLeft()) << c.What;
  }
}

TEST_F(ConsoleTest, LineStopsAt126Characters) {
  // The last four sevens are dropped, yet Enter still ends the line.
  QueueKeyBytes(std::string(130, '7') + "\r");
  EXPECT_EQ(ReadInputLine(), std::string(126, '7'));
}

TEST_F(ConsoleTest, EchoInTheCurrentColourAndEnterMovesToTheNextRow) {
  SetTextColour(DarkGrey);
  MoveCursor(30, 1);
  QueueKeyBytes("12x\x7fk\r");
  ReadInputLine();
  EXPECT_EQ(ScreenRowText(1).substr(29, 4), "12k ");
  EXPECT_EQ(Screen.Cells[0][29].Colour, DarkGrey);
  EXPECT_EQ(Screen.CursorColumn, 1);
  EXPECT_EQ(Screen.CursorRow, 2);
}

TEST_F(ConsoleTest, BackspaceAcrossTheRowBoundary) {
  MoveCursor(30, 1);
  // 51 characters reach column 80; the 52nd goes to column 1 of row 2.
  QueueKeyBytes(std::string(52, '1') + "\x7f\x7f" "9\r");
  EXPECT_EQ(ReadInputLine(), std::string(50, '1') + "9");
  // The first DEL clears column 1 of row 2, the second steps back over the boundary and clears
  // column 80, where the 9 then lands.
  EXPECT_EQ(ScreenRowText(1).substr(79), "9");
  EXPECT_EQ(Trimmed(ScreenRowText(2)), "");
}

TEST_F(ConsoleTest, TonesAreRecordedInOrder) {
  StartTone(440);
  WaitMilliseconds(100);
  StartTone(600);
  StopTone();
  // Stops the test on a wrong count, so that the indexing below stays within the log.
  ASSERT_EQ(ToneLog.size(), 4u);
  EXPECT_EQ(ToneLog[0].What, ToneEvent::Start);
  EXPECT_EQ(ToneLog[0].Value, 440);
  EXPECT_EQ(ToneLog[1].What, ToneEvent::Wait);
  EXPECT_EQ(ToneLog[1].Value, 100);
  EXPECT_EQ(ToneLog[2].Value, 600);
  EXPECT_EQ(ToneLog[3].What, ToneEvent::Stop);
}

}  // namespace
