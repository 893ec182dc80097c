// The console's backend in the browser (site/console.js draws it), which
// OpenMachineConsole gives in the WebAssembly build.  The site is reached through the
// functions it hands the program as the imports of module "kombinace"; where nothing
// stands behind them (node's WASI in the tests) console_present says so, and the
// program finds no terminal, as on Unix without one.
//
// What the site shows: the model's 80 x 25 cells, each as its character (the code
// point of its code page 852 character) and its colour with the blink bit, 2000 pairs
// of 16-bit words handed over at each frame, and the cursor.  The site sends its key
// presses as the fields of a Windows console's key event (key_events.h decodes
// them): the browser's key codes are the Windows virtual keys, and the site knows the
// PC scan code of each key's place.
//
// The key wait and the waits of the tones return to the site's event loop and come
// back when their time is up (the build runs the program through binaryen's asyncify
// pass, and the site rewinds it), so the site never freezes while the program waits.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/code_page.h"
#include "platform/console_backend.h"
#include "platform/key_events.h"

#define KOMBINACE_SITE_IMPORT(name) __attribute__((import_module("kombinace"), import_name(name)))

extern "C" {
// Hands the site the place for the program's stack while it waits; 0 where there is
// no site.
KOMBINACE_SITE_IMPORT("console_present") int SiteConsolePresent(void* unwindArea);
KOMBINACE_SITE_IMPORT("show_screen")
void SiteShowScreen(const std::uint16_t* cells, int cursorColumn, int cursorRow);
// Waits for a key press and fills event (SiteKeyField); 0 once a break is requested.
KOMBINACE_SITE_IMPORT("next_key") int SiteNextKey(std::int32_t* event);
KOMBINACE_SITE_IMPORT("break_requested") int SiteBreakRequested();
KOMBINACE_SITE_IMPORT("start_tone") void SiteStartTone(int hertz);
KOMBINACE_SITE_IMPORT("wait") void SiteWait(int milliseconds);
KOMBINACE_SITE_IMPORT("stop_tone") void SiteStopTone();
KOMBINACE_SITE_IMPORT("close_console") void SiteCloseConsole();
}

namespace {

// What the site fills in for a key press, in this order.
enum SiteKeyField {
  VirtualKeyField,
  ScanCodeField,
  CharacterField,
  AltField,
  CtrlField,
  KeyFields
};

// Where the site keeps the program's stack while it waits (asyncify's unwinding): the
// site sets the two first words, where the saved part starts and ends.  A function of
// the program's own for it would not do: the site may call none but _start, since
// every other export of a WASI command runs the constructors and destructors again.
struct UnwindArea {
  std::uint32_t Start;
  std::uint32_t End;
  alignas(16) std::uint8_t Saved[64 * 1024];
};
UnwindArea Unwinding;

std::uint16_t Frame[ScreenRows * ScreenColumns * 2];
// The cells of the frame last handed over, and its cursor.
ScreenCell ShownCells[ScreenRows][ScreenColumns];
static_assert(sizeof ShownCells % sizeof(std::uint64_t) == 0);
bool FrameShown = false;
int ShownCursorColumn = 0;
int ShownCursorRow = 0;
bool Opened = false;

// The program never puts a control character into a cell (the line editor drops them).
std::uint16_t GlyphOf(unsigned char character) {
  if (character < 32 || character == 127) return u'?';
  return static_cast<std::uint16_t>(CodePointOfCp852(character));
}

// The site paints only when the program gives the browser its turn, at a key wait or
// a tone's wait, so a screen like the one handed over before is not handed over again
// (the search rewrites its progress in place for every first part).  The cells are
// compared as they stand in the model, before any is turned into a glyph, a group of
// cells at a time; only the groups that changed are turned into the frame again, so
// the frame always holds the glyphs of ShownCells.
constexpr std::size_t CellsPerGroup = 8;
constexpr std::size_t GroupBytes = CellsPerGroup * sizeof(ScreenCell);
constexpr std::size_t CellCount = ScreenRows * ScreenColumns;
static_assert(CellCount % CellsPerGroup == 0 && GroupBytes % sizeof(std::uint64_t) == 0);

bool SameGroup(const unsigned char* shown, const unsigned char* now) {
  for (std::size_t at = 0; at < GroupBytes; at += sizeof(std::uint64_t)) {
    std::uint64_t a, b;
    std::memcpy(&a, shown + at, sizeof a);
    std::memcpy(&b, now + at, sizeof b);
    if (a != b) return false;
  }
  return true;
}

void PutFrameCell(std::size_t index, const ScreenCell& cell) {
  Frame[2 * index] = GlyphOf(cell.Character);
  Frame[2 * index + 1] =
      static_cast<std::uint16_t>((cell.Colour & 15) | (cell.Blink ? BlinkBit : 0));
}

// Brings ShownCells and the frame up to the model's cells (all of them the first
// time); true when any changed.
bool TakeCells(const ScreenModel& screen) {
  const auto* now = &screen.Cells[0][0];
  auto* shown = &ShownCells[0][0];
  bool changed = false;
  for (std::size_t first = 0; first < CellCount; first += CellsPerGroup) {
    if (FrameShown && SameGroup(reinterpret_cast<const unsigned char*>(shown + first),
                                reinterpret_cast<const unsigned char*>(now + first)))
      continue;
    changed = true;
    for (std::size_t i = first; i < first + CellsPerGroup; ++i) {
      shown[i] = now[i];
      PutFrameCell(i, now[i]);
    }
  }
  return changed;
}

void ShowScreen(const ScreenModel& screen, int, bool) {
  if (!Opened) return;
  const bool moved = screen.CursorColumn != ShownCursorColumn || screen.CursorRow != ShownCursorRow;
  if (!TakeCells(screen) && !moved && FrameShown) return;
  FrameShown = true;
  ShownCursorColumn = screen.CursorColumn;
  ShownCursorRow = screen.CursorRow;
  SiteShowScreen(Frame, screen.CursorColumn, screen.CursorRow);
}

bool BreakRequested() { return Opened && SiteBreakRequested() != 0; }

// Returns once at least one key was appended, or at once after Ctrl-C.
void ReadSiteKeys(std::string& keys) {
  const std::size_t before = keys.size();
  while (keys.size() == before) {
    std::int32_t event[KeyFields] = {};
    if (SiteNextKey(event) == 0) return;
    AppendConsoleKey({true, 1, static_cast<std::uint16_t>(event[VirtualKeyField]),
                      static_cast<std::uint16_t>(event[ScanCodeField]),
                      static_cast<std::uint16_t>(event[CharacterField]), event[AltField] != 0,
                      event[CtrlField] != 0},
                     keys);
  }
}

void SoundTone(int hertz) { SiteStartTone(hertz); }
void PauseMilliseconds(int milliseconds) {
  if (milliseconds > 0) SiteWait(milliseconds);
}
void SilenceTone() { SiteStopTone(); }

void CloseSiteConsole() {
  if (!Opened) return;
  Opened = false;
  SiteStopTone();
  SiteCloseConsole();
}

constexpr ConsoleBackend SiteConsoleBackend = {
    .ShowScreen = ShowScreen,
    .ReadKeys = ReadSiteKeys,
    .BreakRequested = BreakRequested,
    .StartTone = SoundTone,
    .Wait = PauseMilliseconds,
    .StopTone = SilenceTone,
    .NoteText = nullptr,
    .Close = CloseSiteConsole,
};

}  // namespace

MachineConsole OpenMachineConsole() {
  if (SiteConsolePresent(&Unwinding) == 0) return {NotATerminal, nullptr};
  Opened = true;
  FrameShown = false;
  return {ConsoleOpened, &SiteConsoleBackend};
}
