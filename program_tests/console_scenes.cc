// A small program on the real console, for end-to-end tests of the terminal backend
// in places the program itself never goes:
//   console_scenes scroll   more rows than the screen holds, one and several rows of
//                           scrolling at a time, and a text wrapping at column 80
//   console_scenes keys     every key read, numbered, as "char N" or "code N", until q
//   console_scenes trap     an integer division by zero, which the processor traps, in
//                           the numeric environment of the program: a run-time error;
//                           "no trap" where nothing traps it (the portable arithmetic,
//                           a processor without the trap)
// Each scene waits for a key at its end and leaves with exit code 0.
#include <string>
#include <string_view>

#include "numbers/extended.h"
#include "platform/console.h"
#include "platform/numeric_environment.h"

namespace {

void ShowScrolling() {
  ClearScreen();
  for (int line = 1; line <= 30; ++line) {
    SetTextColour(line % 15 + 1);
    WriteText("line " + std::to_string(line));
    WriteLineEnd();
  }
  // Three full rows at row 25 scroll three rows in one frame.
  SetTextColour(LightCyan);
  WriteText(std::string(80, 'a') + std::string(80, 'b') + std::string(80, 'c'));
  SetTextColour(White | BlinkBit);
  WriteText(
      "0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz01234567wrapped");
  WriteLineEnd();
  ReadSingleKey();
}

void ShowKeys() {
  ClearScreen();
  for (int count = 1;; ++count) {
    const unsigned char key = ReadSingleKey();
    const std::string text =
        key == 0 ? "code " + std::to_string(ReadSingleKey()) : "char " + std::to_string(key);
    WriteText(std::to_string(count) + ": " + text);
    WriteLineEnd();
    if (key == 'q') return;
  }
}

volatile int IntegerZero = 0;

// The processor's own trap, which the sanitizer would otherwise report first.
__attribute__((no_sanitize("integer-divide-by-zero"))) void ShowTrap() {
  ClearScreen();
  WriteText("dividing");
  WriteLineEnd();
  // The portable arithmetic's environment traps nothing: there the division's signal
  // would be a fault with no handler but a sanitizer's.
  if (ExtendedIsNative) {
    volatile int quotient = 7 / IntegerZero;
    (void)quotient;
  }
  WriteText("no trap");
  WriteLineEnd();
  ReadSingleKey();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view scene = argc > 1 ? argv[1] : "";
  // Before the console, as the program sets them up.
  if (scene == "trap") SetUpNumericEnvironment();
  SetUpConsole();
  if (scene == "scroll") ShowScrolling();
  if (scene == "keys") ShowKeys();
  if (scene == "trap") ShowTrap();
  RestoreConsole();
  return 0;
}
