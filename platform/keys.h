// Turns the bytes a terminal sends into console keys: a character is one byte (code
// page 852; UTF-8 is converted), a key without a character is a 0 followed by its key
// code.  A pure function of the bytes received and of whether more are on their way.
//
// Key codes: F1-F10 59-68, F11 133, F12 134, Home 71, Up 72, Page Up 73, Left 75,
// Right 77, End 79, Down 80, Page Down 81, Insert 82, Delete 83.
//
// Alt with a key comes from the terminal as Esc and the key's character at once, and
// is a key code too, the PC's code of that key with Alt: Alt-Q to Alt-P 16-25, Alt-A
// to Alt-L 30-38, Alt-Z to Alt-M 44-50, Alt-1 to Alt-9 120-128, Alt-0 129, Alt-- 130,
// Alt-= 131; the rest of a US keyboard as the PC numbers its keys: [ 26, ] 27, ; 39,
// ' 40, ` 41, \ 43, comma 51, . 52, / 53, and the space bar 57.  A shifted character
// gives the code of its key (Alt-! is Alt-1, Alt-Q is Alt-q).  Esc followed by a
// character outside ASCII, or by a control character, is Esc and then that key.
//
// What a terminal sends of itself rather than for a key (a mouse report, a title or a
// setting it reports, a paste's markers) is no key at all: every complete sequence of
// the kinds terminals send (CSI, SS3, the old three-byte mouse report, and the strings
// of OSC, DCS, SOS, PM and APC up to BEL or ESC \) is taken away whole, however long.
#pragma once

#include <string>
#include <string_view>

// clang-format off
enum KeyCode : unsigned char {
  KeyF1 = 59, KeyF10 = 68, KeyF11 = 133, KeyF12 = 134,
  KeyHome = 71, KeyUp = 72, KeyPageUp = 73, KeyLeft = 75, KeyRight = 77,
  KeyEnd = 79, KeyDown = 80, KeyPageDown = 81, KeyInsert = 82, KeyDelete = 83,
};
// clang-format on

// Decodes the first key at the start of bytes and appends it to keys (one byte, or 0
// and a key code).  Returns the number of bytes it took; 0 when bytes is empty or
// holds only the start of a sequence and moreMayFollow is true.  When moreMayFollow is
// false (the short wait after an Esc ran out) a lone Esc is the Esc key.
int DecodeKey(std::string_view bytes, bool moreMayFollow, std::string& keys);

// Decodes the first key of pending, the bytes received and not decoded yet, appends it
// to keys and takes its bytes off pending.  Returns false when nothing was taken:
// pending is empty, or holds only the start of a sequence while more may follow.  Of a
// sequence or string still coming, pending keeps no more than 4096 bytes.
bool DecodePendingKey(std::string& pending, bool moreMayFollow, std::string& keys);
