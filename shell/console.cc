/*
 * Keeps a text screen in memory: writes, scrolls and cursor moves change Screen, and
 * ShowPendingOutput then passes it to the terminal. Keys go the other way: received bytes gather
 * in RawKeyBytes, DecodeKey turns them into DecodedKeys, and ReadSingleKey and ReadInputLine take
 * them from there; on Windows DecodedKeys is filled directly. SetUpConsole or SetUpScriptedConsole
 * has to come first; the scripted console takes queued bytes as keys and logs texts and tones
 * without a terminal. A break takes effect only where NoticeBreak is called.
 */
#include "shell/console.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "numbers/run_time_error.h"
#include "shell/code_page.h"
#include "shell/keys.h"
#include "shell/terminal.h"
#ifdef _WIN32
// The Windows console reports keys already decoded, and sounds tones during waits.
#include "shell/windows_console.h"
#endif

ScreenModel Screen;
std::vector<ToneEvent> ToneLog;
std::vector<std::string> WrittenTexts;

namespace {

constexpr unsigned char KeyEnter = 13;
constexpr unsigned char KeyEscape = 27;
constexpr unsigned char KeyBackspace = 8;
constexpr unsigned char KeyDeleteCharacter = 127;
constexpr unsigned char CtrlA = 1;
constexpr unsigned char CtrlD = 4;
constexpr unsigned char CtrlF = 6;
constexpr unsigned char CtrlS = 19;
// After an Esc, the rest of a key's sequence follows within this time.
constexpr int SequenceWaitMilliseconds = 100;

// Scripted and TerminalOpen are never both true: each set-up function sets one and clears the
// other.
bool Scripted = false;
bool TerminalOpen = false;
std::string RawKeyBytes;   // as received, not yet decoded
std::deque<std::string> LaterArrivals;  // scripted: each a moment after the one before
std::string DecodedKeys;   // characters, and 0 followed by a key code
bool KeyCodeLeft = false;  // the last ReadSingleKey returned 0
std::string PreviousLine;
// ScrolledRows and Cleared describe what happened since the last ShowPendingOutput, which resets
// them even when no terminal is open.
int ScrolledRows = 0;
bool Cleared = false;

void ShowPendingOutput() {
  if (TerminalOpen) ShowScreen(Screen, ScrolledRows, Cleared);
  ScrolledRows = 0;
  Cleared = false;
}

ScreenCell BlankCell() {
  return {' ', static_cast<std::uint8_t>(Screen.TextColour & 15), Screen.TextColour >= BlinkBit};
}

void ScrollUp() {
  // Rows are copied from the top down, so each is read before it is overwritten.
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
  // The cursor wraps at once, so it always stands on a real cell; filling the last cell of the
  // last row scrolls the screen.
  if (++Screen.CursorColumn > ScreenColumns) NextRow();
}

void PutText(std::string_view text) {
  for (char c : text) PutCharacter(static_cast<unsigned char>(c));
}

[[noreturn]] void EndOnBreak() {
  PutText("^C");
  NextRow();
  ShowPendingOutput();
  CloseTerminal();
  TerminalOpen = false;
  // _exit skips the atexit handlers, RestoreConsole among them, so the terminal has to be closed
  // before this.
  _exit(BreakExitCode);
}

void NoticeBreak() {
  if (TerminalOpen && BreakRequested()) EndOnBreak();
}

// Runs before a run-time error is reported: the last output is shown and the terminal given back
// first. Clearing TerminalOpen keeps RestoreConsole from closing it again at exit.
void BeforeReport() {
  ShowPendingOutput();
  if (TerminalOpen) CloseTerminal();
  TerminalOpen = false;
}

bool DecodeQueuedKey(bool moreMayFollow) {
  if (RawKeyBytes.empty()) return false;
  const int taken = DecodeKey(RawKeyBytes, moreMayFollow, DecodedKeys);
  RawKeyBytes.erase(0, static_cast<std::size_t>(taken));
  // True means that bytes were consumed, not that a key came out, so WaitForDecodedKey checks
  // DecodedKeys again.
  return taken > 0;
}

#ifndef _WIN32
// Waits for bytes from the terminal; false when the short wait after a partial
// sequence ran out.
bool ReceiveKeyBytes(int timeoutMilliseconds) {
  unsigned char buffer[256];
  for (;;) {
    NoticeBreak();
    const int received = ReadTerminalBytes(buffer, sizeof buffer, timeoutMilliseconds);
    if (received > 0) {
      RawKeyBytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(received));
      return true;
    }
    // A negative result goes round again, so a break is noticed before the next wait.
    if (received == 0) return false;
  }
}
#endif

// The wait for the rest of a sequence runs out before the next arrival comes.
void TakeScriptedArrival() {
  // Leftover bytes are decoded as complete first, so a sequence split over two arrivals is not
  // joined.
  if (DecodeQueuedKey(false)) return;
  if (LaterArrivals.empty()) {
    std::fputs("scripted console: no keys left\n", stderr);
    std::abort();
  }
  RawKeyBytes = LaterArrivals.front();
  LaterArrivals.pop_front();
}

void WaitForDecodedKey() {
  while (DecodedKeys.empty()) {
    if (DecodeQueuedKey(true)) continue;
    if (Scripted) {
      TakeScriptedArrival();
      continue;
    }
#ifdef _WIN32
    NoticeBreak();
    ReadConsoleKeys(DecodedKeys);
#else
    const bool partial = !RawKeyBytes.empty();
    // With nothing received the wait has no limit; after a partial sequence it lasts 100 ms, and
    // then the bytes are decoded as they are.
    if (!ReceiveKeyBytes(partial ? SequenceWaitMilliseconds : -1)) DecodeQueuedKey(false);
#endif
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
    TakeDecodedKey();
  }
}

// Undoes the wrap of PutCharacter: from column 1 it goes to the end of the row above, and in the
// top left corner it stays.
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
  PutCharacter(' ');
  // Writing the blank moved the cursor forward again, hence the second step back.
  StepCursorBack();
}

void EchoCharacter(std::string& line, unsigned char character) {
  // Characters beyond the limit are neither stored nor shown, so the line and the screen stay
  // equal.
  if (static_cast<int>(line.size()) >= LongestInputLine) return;
  line += static_cast<char>(character);
  PutCharacter(character);
}

// Continues from the same position in the previous line: after "12 kOhm", typing "47" and Ctrl-F
// gives "47 kOhm". The loop ends because PreviousLine was itself typed under the limit of
// EchoCharacter.
void RecallPreviousLine(std::string& line, bool wholeRest) {
  while (line.size() < PreviousLine.size()) {
    EchoCharacter(line, static_cast<unsigned char>(PreviousLine[line.size()]));
    if (!wholeRest) return;
  }
}

// Returns false only for Enter, which is not added to the line; other control characters without a
// case are ignored.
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
  // The colour comes first because BlankCell uses it.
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
  // Rows scrolled before the clearing no longer matter to the display.
  ScrolledRows = 0;
  Cleared = true;
  ShowPendingOutput();
}

void MoveCursor(int column, int row) {
  NoticeBreak();
  // A position off the screen is ignored, as PutCharacter indexes the cells without a check of its
  // own.
  if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;
  Screen.CursorColumn = column;
  Screen.CursorRow = row;
  ShowPendingOutput();
}

void SetTextColour(int colour) { Screen.TextColour = colour & 31; }

void WriteText(std::string_view text) {
  NoticeBreak();
  if (Scripted) WrittenTexts.emplace_back(text);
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
  // A 0 announces a key code for the next call. With 0 and 72 queued, the first call returns 0 and
  // sets the flag, the second returns 72 and clears it; a code that is itself 0 does not set it
  // again.
  KeyCodeLeft = key == 0 && !KeyCodeLeft;
  return key;
}

std::string ReadInputLine() {
  // If the caller read only the 0, its code is dropped here; a code of 72 would otherwise be typed
  // as "H".
  if (KeyCodeLeft) {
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
  if (Scripted) ToneLog.push_back({ToneEvent::Start, hertz});
  if (TerminalOpen) SoundTone(hertz);
}

void WaitMilliseconds(int milliseconds) {
  ShowPendingOutput();
  if (Scripted) ToneLog.push_back({ToneEvent::Wait, milliseconds});
  if (!TerminalOpen) return;
#ifdef _WIN32
  PauseMilliseconds(milliseconds);
#else
  // 100 ms becomes 0 s and 100,000,000 ns. An interrupted nanosleep stores the remaining time in
  // left, so the loop sleeps only the rest.
  timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0) {
  }
#endif
}

void StopTone() {
  if (Scripted) ToneLog.push_back({ToneEvent::Stop, 0});
  if (TerminalOpen) SilenceTone();
}

void SetUpConsole() {
  switch (OpenTerminal()) {
    case TerminalTaken:
      break;
    case NotATerminal:
      std::fputs("kombinace: standardní vstup i výstup musí být terminál\n", stderr);
      std::exit(1);
    case TerminalCannotShowScreen:
      std::fputs("kombinace: terminál neumí zobrazit obrazovku programu (TERM chybí nebo je dumb)\n",
                 stderr);
      std::exit(1);
  }
  // Reached only once the terminal is taken; the failing cases exit before RestoreConsole is
  // registered.
  TerminalOpen = true;
  Scripted = false;
  ResetScreenModel();
  SetBeforeRunTimeErrorReport(BeforeReport);
  std::atexit(RestoreConsole);
}

// May run more than once: after the first time TerminalOpen is false and nothing is closed again.
void RestoreConsole() {
  ShowPendingOutput();
  if (TerminalOpen) CloseTerminal();
  TerminalOpen = false;
}

void SetUpScriptedConsole() {
  Scripted = true;
  TerminalOpen = false;
  ResetScreenModel();
  RawKeyBytes.clear();
  LaterArrivals.clear();
  DecodedKeys.clear();
  KeyCodeLeft = false;
  PreviousLine.clear();
  ToneLog.clear();
  WrittenTexts.clear();
  ScrolledRows = 0;
  Cleared = false;
}

// Each call makes one separate arrival, so a key's whole sequence belongs in a single call.
void QueueKeyBytes(std::string_view bytes) { LaterArrivals.emplace_back(bytes); }

bool ScriptedKeysLeft() {
  return !RawKeyBytes.empty() || !LaterArrivals.empty() || !DecodedKeys.empty();
}

// Rows count from 1, and trailing blanks are kept; in UTF-8 the text can have more bytes than the
// row has columns.
std::string ScreenRowText(int row) {
  std::string utf8;
  for (const ScreenCell& cell : Screen.Cells[row - 1]) AppendUtf8(CodePointOfCp852(cell.Character), utf8);
  return utf8;
}
