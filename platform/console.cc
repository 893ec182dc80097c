/*
 * Keeps an 80 x 25 text screen as a model and passes it to the current backend. Writes change the
 * cells and the cursor, while ScrolledRows and Cleared gather what happened since the last
 * showing; ShowPendingOutput hands all of it over and resets those two. Keys come from the backend
 * into DecodedKeys, from which both the single-key and the line reading take them.
 * UseConsoleBackend starts this state afresh, and RestoreConsole detaches the backend.
 */
#include "platform/console.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "numbers/run_time_error.h"
#include "platform/code_page.h"
#include "platform/console_backend.h"
#include "platform/standard_streams.h"

ScreenModel Screen;

namespace {

constexpr unsigned char KeyEnter = 13;
constexpr unsigned char KeyEscape = 27;
constexpr unsigned char KeyBackspace = 8;
constexpr unsigned char KeyDeleteCharacter = 127;
constexpr unsigned char CtrlA = 1;
constexpr unsigned char CtrlD = 4;
constexpr unsigned char CtrlF = 6;
constexpr unsigned char CtrlS = 19;

// None before the console is set up and after it is given back: then the operations
// change only the model.
const ConsoleBackend* Backend = nullptr;
std::string DecodedKeys;   // characters, and 0 followed by a key code
bool KeyCodeLeft = false;  // the last ReadSingleKey returned 0
// The last line ReadInputLine returned, even an empty one; Ctrl-D and Ctrl-F copy from it.
std::string PreviousLine;
int ScrolledRows = 0;
bool Cleared = false;

void ShowPendingOutput() {
  if (Backend != nullptr) Backend->ShowScreen(Screen, ScrolledRows, Cleared);
  ScrolledRows = 0;
  Cleared = false;
}

// A cell keeps colour and blinking apart: text colour 20 is stored as colour 4, blinking.
ScreenCell BlankCell() {
  return {' ', static_cast<std::uint8_t>(Screen.TextColour & 15), Screen.TextColour >= BlinkBit};
}

void ScrollUp() {
  // From the top down, so that each row is copied before it is overwritten; the other way round
  // the bottom row would fill the screen.
  for (int row = 1; row < ScreenRows; ++row)
    for (int column = 0; column < ScreenColumns; ++column)
      Screen.Cells[row - 1][column] = Screen.Cells[row][column];
  for (ScreenCell& cell : Screen.Cells[ScreenRows - 1]) cell = BlankCell();
  ++ScrolledRows;
}

void NextRow() {
  Screen.CursorColumn = 1;
  if (Screen.CursorRow == ScreenRows) {
    ScrollUp();
  } else {
    ++Screen.CursorRow;
  }
}

void PutCharacter(unsigned char character) {
  ScreenCell& cell = Screen.Cells[Screen.CursorRow - 1][Screen.CursorColumn - 1];
  cell = BlankCell();
  cell.Character = character;
  // The cursor leaves column 80 at once, so it is on the screen before every write; a character at
  // column 80 of row 25 scrolls immediately.
  if (++Screen.CursorColumn > ScreenColumns) NextRow();
}

void PutText(std::string_view text) {
  for (char c : text) PutCharacter(static_cast<unsigned char>(c));
}

[[noreturn]] void EndOnBreak() {
  // Written straight to the model: WriteText would notice the same break again and never get to
  // the end.
  PutText("^C");
  NextRow();
  RestoreConsole();
  // _exit runs no atexit handlers, so the terminal must have been given back by the call above.
  _exit(BreakExitCode);
}

void NoticeBreak() {
  if (Backend != nullptr && Backend->BreakRequested()) EndOnBreak();
}

void WaitForDecodedKey() {
  // ReadKeys may return without a key when a break is requested; the next turn then ends the
  // program in NoticeBreak.
  while (DecodedKeys.empty()) {
    NoticeBreak();
    if (Backend == nullptr) {
      std::fputs("console: a key was read before the console was set up\n", stderr);
      std::abort();
    }
    Backend->ReadKeys(DecodedKeys);
  }
}

unsigned char TakeDecodedKey() {
  WaitForDecodedKey();
  const auto key = static_cast<unsigned char>(DecodedKeys.front());
  DecodedKeys.erase(0, 1);
  return key;
}

// The editor's own key reading: a key without a character comes as 0 and its code,
// and both are dropped.
unsigned char ReadEditingKey() {
  for (;;) {
    NoticeBreak();
    ShowPendingOutput();
    const unsigned char key = TakeDecodedKey();
    if (key != 0) return key;
    // Drops the key code: the up arrow comes as 0 and 72, and the 72 would otherwise be typed as
    // 'H'.
    TakeDecodedKey();
  }
}

void StepCursorBack() {
  if (Screen.CursorColumn > 1) {
    --Screen.CursorColumn;
  } else if (Screen.CursorRow > 1) {
    Screen.CursorColumn = ScreenColumns;
    --Screen.CursorRow;
  }
}

void EraseLastCharacter(std::string& line) {
  if (line.empty()) return;
  line.pop_back();
  StepCursorBack();
  // PutCharacter moves the cursor on, hence the second step back. After a character at column 80
  // of row 5 the cursor is at column 1 of row 6: it steps to row 5, column 80, the blank sends it
  // to row 6, and it steps back again.
  PutCharacter(' ');
  StepCursorBack();
}

void EchoCharacter(std::string& line, unsigned char character) {
  // A full line refuses the character before the echo, so the screen and the line stay in step.
  if (static_cast<int>(line.size()) >= LongestInputLine) return;
  line += static_cast<char>(character);
  PutCharacter(character);
}

void RecallPreviousLine(std::string& line, bool wholeRest) {
  // Goes by position, not by content: after "abcd", typing "xy" and then Ctrl-D adds "c". The loop
  // ends because the previous line is never longer than LongestInputLine, so each turn adds a
  // character.
  while (line.size() < PreviousLine.size()) {
    EchoCharacter(line, static_cast<unsigned char>(PreviousLine[line.size()]));
    if (!wholeRest) return;
  }
}

bool EditLine(std::string& line, unsigned char key) {
  switch (key) {
    case KeyEnter:
      return false;
    case KeyBackspace:
    case KeyDeleteCharacter:
    case CtrlS:
      EraseLastCharacter(line);
      break;
    case KeyEscape:
    case CtrlA:
      while (!line.empty()) EraseLastCharacter(line);
      break;
    case CtrlD:
      RecallPreviousLine(line, false);
      break;
    case CtrlF:
      RecallPreviousLine(line, true);
      break;
    default:
      if (key >= 32) EchoCharacter(line, key);
  }
  return true;
}

void ResetScreenModel() {
  // The colour comes first, since BlankCell takes it for every cell.
  Screen.TextColour = LightGrey;
  for (auto& row : Screen.Cells)
    for (ScreenCell& cell : row) cell = BlankCell();
  Screen.CursorColumn = 1;
  Screen.CursorRow = 1;
}

}  // namespace

void ClearScreen() {
  NoticeBreak();
  for (auto& row : Screen.Cells)
    for (ScreenCell& cell : row) cell = BlankCell();
  Screen.CursorColumn = 1;
  Screen.CursorRow = 1;
  // Rows scrolled before the clearing no longer matter, so the backend is told only of the
  // clearing.
  ScrolledRows = 0;
  Cleared = true;
  ShowPendingOutput();
}

void MoveCursor(int column, int row) {
  NoticeBreak();
  if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;
  Screen.CursorColumn = column;
  Screen.CursorRow = row;
  ShowPendingOutput();
}

// Keeps the low five bits, so 33 becomes 1; cells already written keep their colour.
void SetTextColour(int colour) { Screen.TextColour = colour & 31; }

void WriteText(std::string_view text) {
  NoticeBreak();
  if (Backend != nullptr && Backend->NoteText != nullptr) Backend->NoteText(text);
  PutText(text);
  ShowPendingOutput();
}

void WriteLineEnd() {
  NoticeBreak();
  NextRow();
  ShowPendingOutput();
}

void WriteBlanks(int count) {
  NoticeBreak();
  for (int i = 0; i < count; ++i) PutCharacter(' ');
  ShowPendingOutput();
}

unsigned char ReadSingleKey() {
  NoticeBreak();
  ShowPendingOutput();
  const unsigned char key = TakeDecodedKey();
  // The byte after a 0 is a key code even if it is 0 itself, so it must not announce another: F1
  // gives 0 (true), then 59 (false).
  KeyCodeLeft = key == 0 && !KeyCodeLeft;
  return key;
}

std::string ReadInputLine() {
  if (KeyCodeLeft) {
    // Without this, the 59 left by F1 would start the line as ';'.
    TakeDecodedKey();
    KeyCodeLeft = false;
  }
  std::string line;
  while (EditLine(line, ReadEditingKey())) {
  }
  NextRow();
  ShowPendingOutput();
  PreviousLine = line;
  return line;
}

unsigned char UpperCaseAscii(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

void StartTone(int hertz) {
  if (Backend != nullptr) Backend->StartTone(hertz);
}

void WaitMilliseconds(int milliseconds) {
  ShowPendingOutput();
  if (Backend != nullptr) Backend->Wait(milliseconds);
}

void StopTone() {
  if (Backend != nullptr) Backend->StopTone();
}

void SetUpConsole() {
  const MachineConsole machine = OpenMachineConsole();
  switch (machine.Opening) {
    case ConsoleOpened:
      break;
    case NotATerminal:
      WriteStandardError("kombinace: standardní vstup i výstup musí být terminál\n");
      std::exit(1);
    case TerminalCannotShowScreen:
      WriteStandardError(
          "kombinace: terminál neumí zobrazit obrazovku programu (TERM chybí nebo je dumb)\n");
      std::exit(1);
  }
  // The backend is in place before RestoreConsole is registered for the two ways out; whichever
  // comes second finds no backend and closes nothing.
  UseConsoleBackend(*machine.Backend);
  SetBeforeRunTimeErrorReport(RestoreConsole);
  std::atexit(RestoreConsole);
}

void RestoreConsole() {
  ShowPendingOutput();
  const ConsoleBackend* closing = Backend;
  // Cleared before Close, so that a call arriving while the device is closing does not close it
  // again.
  Backend = nullptr;
  if (closing != nullptr) closing->Close();
}

void UseConsoleBackend(const ConsoleBackend& backend) {
  // Only the address is kept, so the backend must outlive its use here.
  Backend = &backend;
  ResetScreenModel();
  DecodedKeys.clear();
  KeyCodeLeft = false;
  PreviousLine.clear();
  ScrolledRows = 0;
  Cleared = false;
}

int RowAfterProgramText(const ScreenModel& screen) {
  int lowestText = 0;
  for (int row = 1; row <= ScreenRows; ++row)
    for (const ScreenCell& cell : screen.Cells[row - 1])
      if (cell.Character != ' ') lowestText = row;
  const int cursorRow = screen.CursorRow < 1            ? 1
                        : screen.CursorRow > ScreenRows ? ScreenRows
                                                        : screen.CursorRow;
  // Text down to row 10 gives 11 with the cursor on row 3 or 10, and 12 with it on row 12; text on
  // row 25 gives 26. Blank cells do not count, whatever their colour.
  return cursorRow > lowestText ? cursorRow : lowestText + 1;
}

bool ReceivedKeysLeft() { return !DecodedKeys.empty(); }
