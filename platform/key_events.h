// Turns key events, as the Windows console gives them (what ReadConsoleInputW gives) and
// the site hands them over in the same form, into console keys as keys.h delivers
// them from a terminal: a character is one byte in code page 852, a key without one is
// a 0 followed by its PC key code.  A pure function of the event, so it is built and
// tested on every platform.
//
// The PC key codes are the keyboard's scan codes, which the console hands over as they
// are: F1-F10 59-68, Home 71, Up 72, Page Up 73, Left 75, Right 77, End 79, Down 80,
// Page Down 81, Insert 82, Delete 83; F11 and F12 (scan codes 87 and 88) are 133 and
// 134.  Alt with a character key gives 0 and that key's scan code (Alt+A is 0, 30),
// Alt with a digit, '-' or '=' of the top row 0 and 120 to 131.  Shift and Ctrl with a
// key without a character do not change its code.
#pragma once

#include <cstdint>
#include <string>

// The parts of a KEY_EVENT_RECORD that matter here.
struct ConsoleKeyEvent {
  bool Down;                 // key presses count; releases are ignored
  int RepeatCount;           // the key is delivered this often
  std::uint16_t VirtualKey;  // VK_... code
  std::uint16_t ScanCode;    // the keyboard's scan code
  std::uint16_t Character;   // UTF-16 code unit, 0 for none
  bool AltHeld;              // left or right Alt
  bool CtrlHeld;             // left or right Ctrl (AltGr is Ctrl and right Alt)
};

// Appends what the event means to keys: nothing for a release, a modifier alone or a
// key the console could not name.
void AppendConsoleKey(const ConsoleKeyEvent& event, std::string& keys);
