#include "platform/posix/terminal_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace {

// The bytes that open and close every frame, and the erase of a first one.
const std::string Hide = "\x1b[?25l";
const std::string ShowAt11 = "\x1b[1;1H\x1b[?25h";
const std::string Erase = "\x1b[0m\x1b[2J";

ScreenModel BlankModel() {
  ScreenModel model{};
  for (auto& row : model.Cells)
    for (ScreenCell& cell : row) cell = {' ', LightGrey, false};
  model.CursorColumn = 1;
  model.CursorRow = 1;
  return model;
}

void Put(ScreenModel& model, int row, int column, std::string_view text, int colour = LightGrey,
         bool blink = false) {
  for (unsigned char c : Cp852(text))
    model.Cells[row - 1][column++ - 1] = {c, static_cast<std::uint8_t>(colour), blink};
}

// A terminal that shows the blank model already, or `size` after a resize to it.
struct Terminal {
  ShownScreen Shown;
  TerminalCharset Charset;
  Terminal() {
    TerminalBytes ignored;
    AppendFrame(BlankModel(), 0, false, nullptr, Charset, Shown, ignored);
  }
  std::string Frame(const ScreenModel& model, int scrolled = 0, bool cleared = false,
                    const TerminalSize* resized = nullptr) {
    TerminalBytes out;
    AppendFrame(model, scrolled, cleared, resized, Charset, Shown, out);
    return {out.Bytes, out.Length};
  }
};

TEST(TerminalFrameTest, TheFirstFrameErasesTheTerminal) {
  ShownScreen shown;
  TerminalBytes out;
  ScreenModel model = BlankModel();
  Put(model, 1, 1, "A");
  AppendFrame(model, 0, false, nullptr, TerminalCharset{}, shown, out);
  EXPECT_EQ(std::string(out.Bytes, out.Length), Hide + Erase + "\x1b[1;1H\x1b[0;37mA" + ShowAt11);
}

// Each case changes the blank model that the terminal shows; the frame is exactly this.
TEST(TerminalFrameTest, SendsOnlyWhatLooksDifferent) {
  const struct {
    const char* Change;
    void (*Make)(ScreenModel&);
    std::string Bytes;
  } cases[] = {
      {"nothing", [](ScreenModel&) {}, Hide + ShowAt11},
      {"one cell", [](ScreenModel& m) { Put(m, 2, 3, "A"); },
       Hide + "\x1b[2;3H\x1b[0;37mA" + ShowAt11},
      // the second cell follows without a position or a colour of its own
      {"two cells side by side", [](ScreenModel& m) { Put(m, 2, 3, "AB"); },
       Hide + "\x1b[2;3H\x1b[0;37mAB" + ShowAt11},
      {"two cells apart", [](ScreenModel& m) { Put(m, 2, 3, "A"), Put(m, 2, 5, "B"); },
       Hide + "\x1b[2;3H\x1b[0;37mA\x1b[2;5HB" + ShowAt11},
      // the background is never set, so a blank of any colour is a blank
      {"blanks in red", [](ScreenModel& m) { Put(m, 4, 1, "   ", LightRed); }, Hide + ShowAt11},
      {"colours and blinking",
       [](ScreenModel& m) { Put(m, 1, 1, "a", LightRed), Put(m, 1, 2, "b", White, true); },
       Hide + "\x1b[1;1H\x1b[0;91ma\x1b[0;97;5mb" + ShowAt11},
      // after the last column the terminal's cursor stays put: the next row is placed
      {"across a row's end", [](ScreenModel& m) { Put(m, 1, 80, "X"), Put(m, 2, 1, "Y"); },
       Hide + "\x1b[1;80H\x1b[0;37mX\x1b[2;1HY" + ShowAt11},
      {"Czech letters in UTF-8", [](ScreenModel& m) { Put(m, 3, 1, "žá"); },
       Hide + "\x1b[3;1H\x1b[0;37m\xc5\xbe\xc3\xa1" + ShowAt11},
      {"the cursor", [](ScreenModel& m) { m.CursorRow = 7, m.CursorColumn = 30; },
       Hide + "\x1b[7;30H\x1b[?25h"},
  };
  for (const auto& c : cases) {
    Terminal terminal;
    ScreenModel model = BlankModel();
    c.Make(model);
    EXPECT_EQ(terminal.Frame(model), c.Bytes) << c.Change;
  }
}

TEST(TerminalFrameTest, AFrameAfterAnotherSendsOnlyItsOwnChange) {
  Terminal terminal;
  ScreenModel model = BlankModel();
  Put(model, 5, 1, "first");
  terminal.Frame(model);
  Put(model, 5, 1, "F");
  EXPECT_EQ(terminal.Frame(model), Hide + "\x1b[5;1H\x1b[0;37mF" + ShowAt11);
  EXPECT_EQ(terminal.Frame(model), Hide + ShowAt11);
}

// The region's line feeds move what was shown up: only the new bottom rows are drawn.
TEST(TerminalFrameTest, AScrollDrawsOnlyTheNewRows) {
  Terminal terminal;
  ScreenModel model = BlankModel();
  Put(model, 24, 1, "above");
  Put(model, 25, 1, "last");
  terminal.Frame(model);
  ScreenModel scrolled = BlankModel();
  Put(scrolled, 22, 1, "above");
  Put(scrolled, 23, 1, "last");
  Put(scrolled, 25, 1, "new");
  EXPECT_EQ(terminal.Frame(scrolled, 2),
            Hide + "\x1b[25;1H\n\n" + "\x1b[25;1H\x1b[0;37mnew" + ShowAt11);
  // A scroll of the whole screen or more is a new screen.
  EXPECT_EQ(terminal.Frame(BlankModel(), 25), Hide + Erase + ShowAt11);
}

TEST(TerminalFrameTest, AClearedModelErasesTheTerminal) {
  Terminal terminal;
  ScreenModel model = BlankModel();
  Put(model, 1, 1, "x");
  terminal.Frame(model);
  ScreenModel cleared = BlankModel();
  Put(cleared, 2, 2, "y");
  EXPECT_EQ(terminal.Frame(cleared, 0, true), Hide + Erase + "\x1b[2;2H\x1b[0;37my" + ShowAt11);
}

// A terminal of 10 rows and 20 columns shows the model's top-left part; the cursor stays
// within it.
TEST(TerminalFrameTest, ASmallTerminalShowsTheTopLeftPart) {
  Terminal terminal;
  ScreenModel model = BlankModel();
  Put(model, 10, 19, "abcd");
  Put(model, 11, 1, "below");
  model.CursorRow = 12;
  model.CursorColumn = 30;
  const TerminalSize small{10, 20};
  EXPECT_EQ(terminal.Frame(model, 0, false, &small), Hide + "\x1b[?7l\x1b[1;10r" + Erase +
                                                         "\x1b[10;19H\x1b[0;37mab" + "\x1b[10;20H" +
                                                         "\x1b[?25h");
  // Back to a large terminal: everything again, the region over 25 rows.
  const TerminalSize large{50, 132};
  EXPECT_EQ(terminal.Frame(model, 0, false, &large),
            Hide + "\x1b[?7l\x1b[1;25r" + Erase + "\x1b[10;19H\x1b[0;37mabcd" + "\x1b[11;1Hbelow" +
                "\x1b[12;30H\x1b[?25h");
}

// A terminal of one byte a character gets each glyph's byte of its set.
TEST(TerminalFrameTest, ASingleByteCharacterSetGetsItsOwnBytes) {
  Terminal terminal;
  terminal.Charset.Utf8 = false;
  const auto z = static_cast<unsigned char>(Cp852("ž")[0]);
  terminal.Charset.ByteOfGlyph[z] = 0xBE;  // "ž" in ISO-8859-2
  terminal.Charset.ByteOfGlyph[static_cast<unsigned char>('a')] = 'a';
  ScreenModel model = BlankModel();
  Put(model, 1, 1, "ža");
  EXPECT_EQ(terminal.Frame(model), Hide +
                                       "\x1b[1;1H\x1b[0;37m\xbe"
                                       "a" +
                                       ShowAt11);
}

TEST(TerminalFrameTest, TheFinalPositionIsBelowTheProgramsText) {
  ScreenModel model = BlankModel();
  Put(model, 3, 1, "text");
  model.CursorRow = 2;
  ShownScreen shown;
  TerminalBytes out;
  AppendFinalPosition(&model, shown, out);
  EXPECT_EQ(std::string(out.Bytes, out.Length), "\x1b[4;1H");
  // Below a terminal of 3 rows the terminal scrolls.
  shown.VisibleRows = 3;
  out.Length = 0;
  AppendFinalPosition(&model, shown, out);
  EXPECT_EQ(std::string(out.Bytes, out.Length), "\x1b[3;1H\r\n");
}

}  // namespace
