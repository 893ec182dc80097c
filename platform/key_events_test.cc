#include "platform/key_events.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Code(unsigned char code) { return std::string(1, '\0') + static_cast<char>(code); }

struct EventCase {
  const char* What;
  ConsoleKeyEvent Event;
  std::string Keys;
};

// Virtual keys and scan codes as a US or Czech keyboard gives them, on Windows and in
// wine's console on a Unix terminal (which leaves out the character of Esc and gives
// keys it reads as UTF-8 text with no virtual key and no scan code).
// Down, RepeatCount, VirtualKey, ScanCode, Character, AltHeld, CtrlHeld
// clang-format off
const EventCase Cases[] = {
    {"a",                  {true, 1, 0x41, 30, 'a',    false, false}, "a"},
    {"A with Shift",       {true, 1, 0x41, 30, 'A',    false, false}, "A"},
    {"c with caron, wine", {true, 1, 0,    0,  0x010D, false, false}, "\x9F"},
    {"z with caron",       {true, 1, 0x5A, 21, 0x017E, false, false}, "\xA7"},
    {"euro, not in 852",   {true, 1, 0,    0,  0x20AC, false, false}, "\xFE"},
    {"Enter",              {true, 1, 0x0D, 28, 13,     false, false}, "\r"},
    {"Backspace",          {true, 1, 0x08, 14, 8,      false, false}, "\b"},
    {"Esc on Windows",     {true, 1, 0x1B, 1,  27,     false, false}, "\x1b"},
    {"Esc in wine",        {true, 1, 0x1B, 1,  0,      false, false}, "\x1b"},
    {"Ctrl-S",             {true, 1, 0x53, 31, 19,     false, true},  "\x13"},
    {"F1",                 {true, 1, 0x70, 59, 0,      false, false}, Code(59)},
    {"F10",                {true, 1, 0x79, 68, 0,      false, false}, Code(68)},
    {"F11",                {true, 1, 0x7A, 87, 0,      false, false}, Code(133)},
    {"F12",                {true, 1, 0x7B, 88, 0,      false, false}, Code(134)},
    {"Shift-F1",           {true, 1, 0x70, 59, 0,      false, false}, Code(59)},
    {"Up",                 {true, 1, 0x26, 72, 0,      false, false}, Code(72)},
    {"Ctrl-Up",            {true, 1, 0x26, 72, 0,      false, true},  Code(72)},
    {"Home",               {true, 1, 0x24, 71, 0,      false, false}, Code(71)},
    {"End",                {true, 1, 0x23, 79, 0,      false, false}, Code(79)},
    {"Page Down",          {true, 1, 0x22, 81, 0,      false, false}, Code(81)},
    {"Delete",             {true, 1, 0x2E, 83, 0,      false, false}, Code(83)},
    {"Alt-A",              {true, 1, 0x41, 30, 'a',    true,  false}, Code(30)},
    {"Alt-X",              {true, 1, 0x58, 45, 'x',    true,  false}, Code(45)},
    {"Alt-1",              {true, 1, 0x31, 2,  '1',    true,  false}, Code(120)},
    {"Alt-0",              {true, 1, 0x30, 11, '0',    true,  false}, Code(129)},
    {"Alt-=",              {true, 1, 0xBB, 13, '=',    true,  false}, Code(131)},
    {"Alt-F4",             {true, 1, 0x73, 62, 0,      true,  false}, Code(62)},
    // AltGr is Ctrl and Alt together and types the key's third character.
    {"AltGr-Q, Czech",     {true, 1, 0x51, 16, '\\',   true,  true},  "\\"},
    {"three x, repeated",  {true, 3, 0x58, 45, 'x',    false, false}, "xxx"},
    {"repeat count 0",     {true, 0, 0x58, 45, 'x',    false, false}, "x"},
    {"a released",         {false, 1, 0x41, 30, 'a',   false, false}, ""},
    {"F1 released",        {false, 1, 0x70, 59, 0,     false, false}, ""},
    {"Shift alone",        {true, 1, 0x10, 42, 0,      false, false}, ""},
    {"Ctrl alone",         {true, 1, 0x11, 29, 0,      false, true},  ""},
    {"Alt alone",          {true, 1, 0x12, 56, 0,      true,  false}, ""},
    {"Caps Lock",          {true, 1, 0x14, 58, 0,      false, false}, ""},
    {"a key wine can't name", {true, 1, 0, 0,  0,      false, false}, ""},
};
// clang-format on

TEST(AppendConsoleKey, KeysAsThePcGivesThem) {
  for (const EventCase& c : Cases) {
    std::string keys = "before";
    AppendConsoleKey(c.Event, keys);
    EXPECT_EQ(keys, "before" + c.Keys) << c.What;
  }
}

// A character beyond the first plane comes as two halves: the first gives nothing, the
// second the one unknown character.
TEST(AppendConsoleKey, SurrogatePairIsOneUnknownCharacter) {
  std::string keys;
  AppendConsoleKey({true, 1, 0, 0, 0xD83D, false, false}, keys);
  EXPECT_EQ(keys, "");
  AppendConsoleKey({true, 1, 0, 0, 0xDE00, false, false}, keys);
  EXPECT_EQ(keys, "\xFE");
}

}  // namespace
