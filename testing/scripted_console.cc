/*
 * Stands in for a terminal behind the console: a table of functions feeds queued bytes to the key
 * decoder and appends tones, waits and texts to logs. SetUpScriptedConsole must come first, since
 * it empties the shared queue and logs and installs the table. A test then queues bytes, runs code
 * that uses the console, and compares the logs or the screen model's rows.
 */
#include "testing/scripted_console.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/code_page.h"
#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/keys.h"

std::vector<ToneEvent> ToneLog;
std::vector<std::string> WrittenTexts;

namespace {

std::string ArrivedBytes;               // not yet decoded
std::deque<std::string> LaterArrivals;  // each a moment after the one before

// The wait for the rest of a sequence runs out before the next arrival comes.
void ReadScriptedKeys(std::string& keys) {
  const std::size_t before = keys.size();
  while (keys.size() == before) {
    if (DecodePendingKey(ArrivedBytes, true, keys) || DecodePendingKey(ArrivedBytes, false, keys))
      continue;
    if (LaterArrivals.empty()) {
      std::fputs("scripted console: no keys left\n", stderr);
      std::abort();
    }
    // Reached only once neither call decodes anything, and put in place of the old bytes rather
    // than behind them, so "\x1b" and then "k" never join into Alt-K.
    ArrivedBytes = LaterArrivals.front();
    LaterArrivals.pop_front();
  }
}

void ShowNothing(const ScreenModel&, int, bool) {}
bool NoBreak() { return false; }
void NoteStart(int hertz) { ToneLog.push_back({ToneEvent::Start, hertz}); }
void NoteWait(int milliseconds) { ToneLog.push_back({ToneEvent::Wait, milliseconds}); }
void NoteStop() { ToneLog.push_back({ToneEvent::Stop, 0}); }
void NoteText(std::string_view text) { WrittenTexts.emplace_back(text); }
void CloseNothing() {}

constexpr ConsoleBackend ScriptedBackend = {
    .ShowScreen = ShowNothing,
    .ReadKeys = ReadScriptedKeys,
    .BreakRequested = NoBreak,
    .StartTone = NoteStart,
    .Wait = NoteWait,
    .StopTone = NoteStop,
    .NoteText = NoteText,
    .Close = CloseNothing,
};

}  // namespace

void SetUpScriptedConsole() {
  ArrivedBytes.clear();
  LaterArrivals.clear();
  ToneLog.clear();
  WrittenTexts.clear();
  UseConsoleBackend(ScriptedBackend);
}

void QueueKeyBytes(std::string_view bytes) { LaterArrivals.emplace_back(bytes); }

bool ScriptedKeysLeft() {
  // Keys can wait in three places: bytes being decoded, arrivals not yet reached, and keys the
  // console has already received.
  return !ArrivedBytes.empty() || !LaterArrivals.empty() || ReceivedKeysLeft();
}

std::string Utf8FromCp852(std::string_view cp852) {
  std::string utf8;
  for (char c : cp852) AppendUtf8(CodePointOfCp852(static_cast<unsigned char>(c)), utf8);
  return utf8;
}

std::string ScreenRowText(int row) {
  std::string utf8;
  for (const ScreenCell& cell : Screen.Cells[row - 1])
    AppendUtf8(CodePointOfCp852(cell.Character), utf8);
  return utf8;
}
