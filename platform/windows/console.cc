// The console's backend in a Windows console (also wine's console in a Unix terminal),
// which OpenMachineConsole gives in a Windows build.  The console reports keys, not
// bytes, so they come already decoded (key_events.h).
//
// What the console shows: the model's 80 x 25 cells at the top left of the console's
// window, each as a UTF-16 character and an attribute whose foreground is the cell's
// colour (the console's colour numbers are the PC's) and whose background is the one
// the console had at start.  The console has no blinking; a blinking cell shows its
// colour.  OpenWindowsConsole keeps the console's modes, text attributes and cursor, and
// CloseWindowsConsole gives them back, with the cursor below the program's text.
//
// Ctrl-C and Ctrl-Break reach a console control handler, which only takes note:
// BreakRequested() becomes true and a key wait returns.
#include <windows.h>

#include "platform/code_page.h"
#include "platform/console_backend.h"
#include "platform/key_events.h"

// The console calls used, and for what:
//   GetConsoleMode / SetConsoleMode        input: keys one by one, no echo, Ctrl-C to
//                                          the control handler; both given back at the end
//   GetConsoleScreenBufferInfo             the window (where the model is drawn) and
//                                          the attributes found at start
//   WriteConsoleOutputW                    the rows of cells that changed, in one call
//   FillConsoleOutput{Character,Attribute}W  a cleared screen
//   SetConsoleCursorPosition / CursorInfo  the cursor
//   SetConsoleTextAttribute                the attributes found at start, at the end
//   ReadConsoleInputW                      key events (key_events.h decodes them)
//   SetConsoleCtrlHandler                  Ctrl-C and Ctrl-Break
//   Beep                                   tones

namespace {

void CloseWindowsConsole();
void ShowScreen(const ScreenModel& screen, int scrolledRows, bool cleared);

HANDLE Input = INVALID_HANDLE_VALUE;
HANDLE Output = INVALID_HANDLE_VALUE;
DWORD OriginalInputMode = 0;
DWORD OriginalOutputMode = 0;
CONSOLE_SCREEN_BUFFER_INFO Original{};
CONSOLE_CURSOR_INFO OriginalCursor{};
bool Opened = false;

// Set by the control handler, which runs on a thread of its own.
volatile LONG BreakNoted = 0;
HANDLE BreakEvent = nullptr;  // manual reset, so every later wait sees it too

CHAR_INFO Frame[ScreenRows][ScreenColumns];
CHAR_INFO Shown[ScreenRows][ScreenColumns];  // what the console shows now
bool ShownKnown = false;
SMALL_RECT ShownWindow{};  // the window the shown cells were drawn in
const ScreenModel* LastModel = nullptr;

int ToneHertz = 0;  // 0: no tone
// The pitches Beep accepts.
constexpr int LowestBeepHertz = 37;
constexpr int HighestBeepHertz = 32767;

constexpr WORD BackgroundBits = 0xF0;

BOOL WINAPI NoteBreak(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  InterlockedExchange(&BreakNoted, 1);
  SetEvent(BreakEvent);
  return TRUE;
}

int WindowRows(const SMALL_RECT& window) { return window.Bottom - window.Top + 1; }
int WindowColumns(const SMALL_RECT& window) { return window.Right - window.Left + 1; }
int VisibleRows(const SMALL_RECT& window) {
  return WindowRows(window) < ScreenRows ? WindowRows(window) : ScreenRows;
}
int VisibleColumns(const SMALL_RECT& window) {
  return WindowColumns(window) < ScreenColumns ? WindowColumns(window) : ScreenColumns;
}

bool SameWindow(const SMALL_RECT& a, const SMALL_RECT& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

SMALL_RECT CurrentWindow() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(Output, &info)) return ShownWindow;
  return info.srWindow;
}

// The program never puts a control character into a cell (the line editor drops them);
// shown as they are they would be commands to a terminal behind the console.
WCHAR GlyphOf(unsigned char character) {
  if (character < 32 || character == 127) return L'?';
  return static_cast<WCHAR>(CodePointOfCp852(character));
}

CHAR_INFO CellOf(const ScreenCell& cell) {
  CHAR_INFO shown{};
  shown.Char.UnicodeChar = GlyphOf(cell.Character);
  shown.Attributes =
      static_cast<WORD>((Original.wAttributes & BackgroundBits) | (cell.Colour & 15));
  return shown;
}

bool SameCell(const CHAR_INFO& a, const CHAR_INFO& b) {
  return a.Char.UnicodeChar == b.Char.UnicodeChar && a.Attributes == b.Attributes;
}

// A cleared screen: the window beyond the model's cells blank in the colours found at
// start, and every cell of the model marked as not drawn, so that DrawChangedRows sends
// them all in one call.  Blanking them first would show an empty screen for a moment.
void EraseWindow(const SMALL_RECT& window) {
  const int modelRows = VisibleRows(window);
  const int modelColumns = VisibleColumns(window);
  DWORD written = 0;
  for (int row = 0; row < WindowRows(window); ++row) {
    const int from = row < modelRows ? modelColumns : 0;
    const int length = WindowColumns(window) - from;
    if (length <= 0) continue;
    const COORD start{static_cast<SHORT>(window.Left + from), static_cast<SHORT>(window.Top + row)};
    FillConsoleOutputCharacterW(Output, L' ', static_cast<DWORD>(length), start, &written);
    FillConsoleOutputAttribute(Output, Original.wAttributes, static_cast<DWORD>(length), start,
                               &written);
  }
  // U+FFFF is no character, so no cell of a frame is the same as this.
  for (auto& row : Shown)
    for (CHAR_INFO& cell : row) {
      cell.Char.UnicodeChar = 0xFFFF;
      cell.Attributes = 0;
    }
  ShownKnown = true;
  ShownWindow = window;
}

bool RowDiffers(int row, int columns) {
  for (int column = 0; column < columns; ++column)
    if (!SameCell(Frame[row][column], Shown[row][column])) return true;
  return false;
}

// The rows from the first to the last that changed go out in one call.
void DrawChangedRows(const SMALL_RECT& window) {
  const int rows = VisibleRows(window);
  const int columns = VisibleColumns(window);
  int first = -1;
  int last = -1;
  for (int row = 0; row < rows; ++row)
    if (RowDiffers(row, columns)) {
      if (first < 0) first = row;
      last = row;
    }
  if (first < 0) return;
  SMALL_RECT region{window.Left, static_cast<SHORT>(window.Top + first),
                    static_cast<SHORT>(window.Left + columns - 1),
                    static_cast<SHORT>(window.Top + last)};
  WriteConsoleOutputW(Output, &Frame[0][0], COORD{ScreenColumns, ScreenRows},
                      COORD{0, static_cast<SHORT>(first)}, &region);
  for (int row = first; row <= last; ++row)
    for (int column = 0; column < columns; ++column) Shown[row][column] = Frame[row][column];
}

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

void PlaceCursor(const SMALL_RECT& window, int column, int row) {
  const COORD at{static_cast<SHORT>(window.Left + Clamp(column, 1, VisibleColumns(window)) - 1),
                 static_cast<SHORT>(window.Top + Clamp(row, 1, VisibleRows(window)) - 1)};
  SetConsoleCursorPosition(Output, at);
}

void PlaceFinalCursor() {
  const SMALL_RECT window = CurrentWindow();
  const int row = LastModel != nullptr ? RowAfterProgramText(*LastModel) : 1;
  PlaceCursor(window, 1, row);
  // Past the window's last row the console scrolls, as the terminal does.
  if (row > VisibleRows(window)) {
    DWORD written = 0;
    WriteConsoleW(Output, L"\r\n", 2, &written, nullptr);
  }
}

ConsoleKeyEvent EventOf(const KEY_EVENT_RECORD& key) {
  const DWORD state = key.dwControlKeyState;
  return {key.bKeyDown != FALSE,
          key.wRepeatCount,
          key.wVirtualKeyCode,
          key.wVirtualScanCode,
          key.uChar.UnicodeChar,
          (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0,
          (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0};
}

// The console is gone: the program ends as a Unix one does when its terminal hangs up
// (128 + SIGHUP).
constexpr UINT LostConsoleExitCode = 129;

[[noreturn]] void EndOnLostConsole() {
  CloseWindowsConsole();
  ExitProcess(LostConsoleExitCode);
}

void TakeEvents(std::string& keys) {
  INPUT_RECORD records[64];
  DWORD got = 0;
  if (!ReadConsoleInputW(Input, records, 64, &got)) EndOnLostConsole();
  for (DWORD i = 0; i < got; ++i) {
    if (records[i].EventType == KEY_EVENT) {
      AppendConsoleKey(EventOf(records[i].Event.KeyEvent), keys);
    } else if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT && LastModel != nullptr) {
      ShowScreen(*LastModel, 0, false);
    }
  }
}

// A console has no TERM: either both handles are the console, or there is none.
ConsoleOpening OpenWindowsConsole() {
  Input = GetStdHandle(STD_INPUT_HANDLE);
  Output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!GetConsoleMode(Input, &OriginalInputMode) || !GetConsoleMode(Output, &OriginalOutputMode) ||
      !GetConsoleScreenBufferInfo(Output, &Original))
    return NotATerminal;
  GetConsoleCursorInfo(Output, &OriginalCursor);
  if (BreakEvent == nullptr) BreakEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (BreakEvent == nullptr || !SetConsoleCtrlHandler(NoteBreak, TRUE)) return NotATerminal;
  // Keys one by one, without echo and without line editing; Ctrl-C stays a signal to
  // the handler rather than a key.  No mouse or window events but the size.
  SetConsoleMode(Input, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT);
  CONSOLE_CURSOR_INFO cursor = OriginalCursor;
  cursor.bVisible = TRUE;
  SetConsoleCursorInfo(Output, &cursor);
  InterlockedExchange(&BreakNoted, 0);
  ResetEvent(BreakEvent);
  ShownKnown = false;
  Opened = true;
  return ConsoleOpened;
}

void CloseWindowsConsole() {
  if (!Opened) return;
  Opened = false;
  SetConsoleTextAttribute(Output, Original.wAttributes);
  SetConsoleCursorInfo(Output, &OriginalCursor);
  PlaceFinalCursor();
  SetConsoleMode(Input, OriginalInputMode);
  SetConsoleMode(Output, OriginalOutputMode);
  SetConsoleCtrlHandler(NoteBreak, FALSE);
}

// Every frame goes out as what differs from what was drawn, so the model's scrolling
// needs nothing of its own here; a cleared model clears the whole window.
void ShowScreen(const ScreenModel& screen, int, bool cleared) {
  LastModel = &screen;
  if (!Opened) return;
  const SMALL_RECT window = CurrentWindow();
  if (!ShownKnown || cleared || !SameWindow(window, ShownWindow)) EraseWindow(window);
  for (int row = 0; row < ScreenRows; ++row)
    for (int column = 0; column < ScreenColumns; ++column)
      Frame[row][column] = CellOf(screen.Cells[row][column]);
  DrawChangedRows(window);
  PlaceCursor(window, screen.CursorColumn, screen.CursorRow);
}

bool BreakRequested() { return InterlockedCompareExchange(&BreakNoted, 0, 0) != 0; }

void SoundTone(int hertz) { ToneHertz = hertz; }

void SilenceTone() { ToneHertz = 0; }

// Returns once at least one key was appended, or at once when Ctrl-C or Ctrl-Break
// has been pressed.  A console that cannot be read any more ends the program with exit
// code 129, as a hang-up does on a terminal.
void ReadConsoleKeys(std::string& keys) {
  const std::size_t before = keys.size();
  while (keys.size() == before && !BreakRequested()) {
    const HANDLE waits[2] = {Input, BreakEvent};
    const DWORD ready = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (ready == WAIT_OBJECT_0 + 1) return;
    if (ready != WAIT_OBJECT_0) EndOnLostConsole();
    TakeEvents(keys);
  }
}

// While a tone is on it sounds for the whole wait at its pitch; the wait lasts as long
// also where the speaker cannot sound.
void PauseMilliseconds(int milliseconds) {
  if (milliseconds <= 0) return;
  const ULONGLONG start = GetTickCount64();
  if (ToneHertz >= LowestBeepHertz && ToneHertz <= HighestBeepHertz)
    Beep(static_cast<DWORD>(ToneHertz), static_cast<DWORD>(milliseconds));
  // Beep returns at once where there is no speaker to sound (wine only rings the bell).
  const ULONGLONG spent = GetTickCount64() - start;
  if (spent < static_cast<ULONGLONG>(milliseconds))
    Sleep(static_cast<DWORD>(static_cast<ULONGLONG>(milliseconds) - spent));
}

constexpr ConsoleBackend WindowsConsoleBackend = {
    .ShowScreen = ShowScreen,
    .ReadKeys = ReadConsoleKeys,
    .BreakRequested = BreakRequested,
    .StartTone = SoundTone,
    .Wait = PauseMilliseconds,
    .StopTone = SilenceTone,
    .NoteText = nullptr,
    .Close = CloseWindowsConsole,
};

}  // namespace

MachineConsole OpenMachineConsole() {
  const ConsoleOpening opening = OpenWindowsConsole();
  return {opening, opening == ConsoleOpened ? &WindowsConsoleBackend : nullptr};
}
