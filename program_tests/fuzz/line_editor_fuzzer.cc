// Fuzzes the line editor: the input is any sequence of key bytes as a terminal sends
// them, queued on the scripted console and read line by line with ReadInputLine.  An
// Enter ("\r") is added at the end, so the last read always returns.
//
// Every line read must hold at most 126 characters and none below 32, and the cursor
// must stay on the screen.  When the bytes are plain keys only (printable ASCII, Enter
// as CR, and the editing and other control keys, but no Esc, LF, NUL or byte above
// 126, whose decoding is the key decoder's business), the lines must also be exactly
// those that a simple model of the editing keys gives.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "testing/scripted_console.h"

namespace {

constexpr unsigned char Enter = '\r';

void Fail(std::string_view keys, const std::string& line, const char* what) {
  std::fprintf(stderr, "line editor fault after %zu key bytes, line \"%s\": %s\n", keys.size(),
               line.c_str(), what);
  std::abort();
}

bool IsPlainKey(unsigned char key) { return key != 0 && key != 27 && key != '\n' && key < 127; }

bool AllPlainKeys(std::string_view keys) {
  for (char c : keys)
    if (!IsPlainKey(static_cast<unsigned char>(c)) && c != 127) return false;
  return true;
}

// The editing keys as a user knows them: Backspace, DEL and Ctrl-S take back one
// character, Ctrl-A the whole line, Ctrl-D brings back one more character of the
// previous line and Ctrl-F all the rest of it; other control keys do nothing, and a
// full line takes no more characters.
std::vector<std::string> ModelLines(std::string_view keys) {
  std::vector<std::string> lines;
  std::string line, previous;
  for (char c : keys) {
    const auto key = static_cast<unsigned char>(c);
    if (key == Enter) {
      lines.push_back(line);
      previous = line;
      line.clear();
    } else if (key == 8 || key == 127 || key == 19) {
      if (!line.empty()) line.pop_back();
    } else if (key == 1) {
      line.clear();
    } else if (key == 4 || key == 6) {
      while (line.size() < previous.size()) {
        line += previous[line.size()];
        if (key == 4) break;
      }
    } else if (key >= 32 && line.size() < static_cast<std::size_t>(LongestInputLine)) {
      line += c;
    }
  }
  return lines;
}

void CheckLine(std::string_view keys, const std::string& line) {
  if (line.size() > static_cast<std::size_t>(LongestInputLine)) Fail(keys, line, "too long");
  for (char c : line)
    if (static_cast<unsigned char>(c) < 32) Fail(keys, line, "a control character in the line");
  if (Screen.CursorColumn < 1 || Screen.CursorColumn > ScreenColumns || Screen.CursorRow < 1 ||
      Screen.CursorRow > ScreenRows)
    Fail(keys, line, "the cursor left the screen");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string keys(reinterpret_cast<const char*>(data), size);
  keys += static_cast<char>(Enter);
  SetUpScriptedConsole();
  QueueKeyBytes(keys);
  std::vector<std::string> lines;
  while (ScriptedKeysLeft()) {
    lines.push_back(ReadInputLine());
    CheckLine(keys, lines.back());
  }
  if (AllPlainKeys(keys)) {
    const std::vector<std::string> expected = ModelLines(keys);
    if (lines.size() != expected.size()) Fail(keys, "", "a different number of lines");
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i] != expected[i]) Fail(keys, lines[i], "not the line the keys typed");
  }
  return 0;
}
