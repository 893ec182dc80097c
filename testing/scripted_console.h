// The console with a script in place of a terminal, for tests, benchmarks and
// fuzzers.  Keys come from QueueKeyBytes, given as the bytes a terminal would send (so
// "\x1bOP" is F1) and decoded as the terminal backend decodes them; waits take no time;
// tones and written texts are recorded.  Each QueueKeyBytes is one arrival, a moment
// after the one before: "\x1bk" is Alt-K, "\x1b" and then "k" are Esc and k.  Running
// out of queued keys aborts the run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A fresh console on the script: a blank screen model, no keys queued, empty logs.
void SetUpScriptedConsole();
void QueueKeyBytes(std::string_view bytes);
// True while queued key bytes, or keys the console has received, are left.
bool ScriptedKeysLeft();

struct ToneEvent {
  enum Kind { Start, Wait, Stop } What;
  int Value;  // hertz for Start, milliseconds for Wait
};
// The tones and waits since the console was set up, in order.
extern std::vector<ToneEvent> ToneLog;
// The text of every WriteText call since the console was set up, in order.
extern std::vector<std::string> WrittenTexts;

// The text of the model's row `row` (1 to 25), all 80 columns, as UTF-8.
std::string ScreenRowText(int row);
// A code page 852 text in UTF-8.
std::string Utf8FromCp852(std::string_view cp852);
