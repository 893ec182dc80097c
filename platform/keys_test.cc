#include "platform/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace {

std::string Repeated(std::string_view piece, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += piece;
  return repeated;
}

// A key without a character, as DecodeKey delivers it.
std::string Code(unsigned char code) { return std::string(1, '\0') + static_cast<char>(code); }

const std::string Esc = "\x1b";
const std::string F1 = Code(59), F2 = Code(60), F3 = Code(61), F4 = Code(62), F5 = Code(63),
                  F6 = Code(64), F7 = Code(65), F8 = Code(66), F9 = Code(67), F10 = Code(68),
                  F11 = Code(133), F12 = Code(134);
const std::string Up = Code(72), Down = Code(80), Left = Code(75), Right = Code(77),
                  Home = Code(71), End = Code(79), Insert = Code(82), Delete = Code(83),
                  PageUp = Code(73), PageDown = Code(81);

struct KeyCase {
  const char* Bytes;
  std::string Keys;  // what the first DecodeKey appends
  int Taken;
};

// Decodes the first key with no more bytes to come.
void ExpectFirstKey(const KeyCase& c) {
  std::string keys;
  const std::string bytes = c.Bytes;
  EXPECT_EQ(DecodeKey(bytes, false, keys), c.Taken) << "bytes: " << testing::PrintToString(bytes);
  EXPECT_EQ(keys, c.Keys) << "bytes: " << testing::PrintToString(bytes);
}

// Decodes everything, the way the console does once the short wait has run out.
std::string DecodeAll(std::string bytes) {
  std::string keys;
  while (!bytes.empty()) {
    const int taken = DecodeKey(bytes, false, keys);
    if (taken <= 0) {
      ADD_FAILURE() << "stuck at " << testing::PrintToString(bytes);
      break;
    }
    bytes.erase(0, static_cast<std::size_t>(taken));
  }
  return keys;
}

// The sequences are those of xterm's "ctlseqs" (PC-style function keys), the VT220
// editing keypad, rxvt and the linux console's keymap.
TEST(DecodeKey, FunctionKeys) {
  // clang-format off
  const KeyCase cases[] = {
      {"\x1bOP", F1, 3},        {"\x1bOQ", F2, 3},        {"\x1bOR", F3, 3},
      {"\x1bOS", F4, 3},        {"\x1b[11~", F1, 5},      {"\x1b[12~", F2, 5},
      {"\x1b[13~", F3, 5},      {"\x1b[14~", F4, 5},      {"\x1b[15~", F5, 5},
      {"\x1b[17~", F6, 5},      {"\x1b[18~", F7, 5},      {"\x1b[19~", F8, 5},
      {"\x1b[20~", F9, 5},      {"\x1b[21~", F10, 5},     {"\x1b[23~", F11, 5},
      {"\x1b[24~", F12, 5},     {"\x1b[[A", F1, 4},       {"\x1b[[B", F2, 4},
      {"\x1b[[C", F3, 4},       {"\x1b[[D", F4, 4},       {"\x1b[[E", F5, 4},
  };
  // clang-format on
  for (const KeyCase& c : cases) ExpectFirstKey(c);
}

TEST(DecodeKey, CursorAndEditingKeys) {
  // clang-format off
  const KeyCase cases[] = {
      {"\x1b[A", Up, 3},        {"\x1b[B", Down, 3},      {"\x1b[C", Right, 3},
      {"\x1b[D", Left, 3},      {"\x1bOA", Up, 3},        {"\x1bOB", Down, 3},
      {"\x1bOC", Right, 3},     {"\x1bOD", Left, 3},      {"\x1b[H", Home, 3},
      {"\x1b[F", End, 3},       {"\x1bOH", Home, 3},      {"\x1bOF", End, 3},
      {"\x1b[1~", Home, 4},     {"\x1b[4~", End, 4},      {"\x1b[7~", Home, 4},  // rxvt
      {"\x1b[8~", End, 4},      {"\x1b[2~", Insert, 4},   {"\x1b[3~", Delete, 4},
      {"\x1b[5~", PageUp, 4},   {"\x1b[6~", PageDown, 4},
  };
  // clang-format on
  for (const KeyCase& c : cases) ExpectFirstKey(c);
}

// Shift, Alt and Ctrl change the sequence but not the key.
TEST(DecodeKey, ModifiersAreIgnored) {
  // clang-format off
  const KeyCase cases[] = {
      {"\x1b[1;5A", Up, 6},       {"\x1b[1;2D", Left, 6},     {"\x1b[1;3H", Home, 6},
      {"\x1b[3;5~", Delete, 6},   {"\x1b[6;2~", PageDown, 6}, {"\x1b[1;2P", F1, 6},
      {"\x1b[1;5S", F4, 6},       {"\x1b[15;5~", F5, 7},      {"\x1b[24;8~", F12, 7},
      {"\x1bO5P", F1, 4},         {"\x1b[2$", Insert, 4},     {"\x1b[11^", F1, 5},  // rxvt
  };
  // clang-format on
  for (const KeyCase& c : cases) ExpectFirstKey(c);
}

TEST(DecodeKey, ControlCharactersPassThrough) {
  // clang-format off
  const KeyCase cases[] = {
      {"\x7f", "\x7f", 1},  // DEL and BS: both are Backspace to the line editor
      {"\x08", "\x08", 1},
      {"\x13", "\x13", 1},  // Ctrl-S, which no XON/XOFF takes away
      {"\x01", "\x01", 1},
      {"\t", "\t", 1},
      {"\r", "\r", 1},      // Enter, however it comes, is one CR
      {"\n", "\r", 1},
      {"\r\n", "\r", 2},
      {"\n\r", "\r", 1},    // two Enters
      {"a", "a", 1},
      {"K", "K", 1},
  };
  // clang-format on
  for (const KeyCase& c : cases) ExpectFirstKey(c);
  // A 0 would announce a key code that never comes.
  std::string keys;
  EXPECT_EQ(DecodeKey(std::string_view("\0a", 2), false, keys), 1);
  EXPECT_EQ(keys, "");
}

TEST(DecodeKey, Escape) {
  std::string keys;
  EXPECT_EQ(DecodeKey("\x1b", true, keys), 0) << "a sequence may be on its way";
  EXPECT_EQ(keys, "");
  EXPECT_EQ(DecodeKey("\x1b", false, keys), 1);
  EXPECT_EQ(keys, Esc);

  // Esc and a control key, or a character outside ASCII: Esc, then that key.
  EXPECT_EQ(DecodeAll("\x1b\x1b"), Esc + Esc);
  EXPECT_EQ(DecodeAll("\x1b\r"), Esc + "\r");
  EXPECT_EQ(DecodeAll("\x1b\x7f"), Esc + "\x7f");
  EXPECT_EQ(DecodeAll("\x1b\x1b[A"), Esc + Up);  // Alt and Up on some terminals
  EXPECT_EQ(DecodeAll("\x1b\xc3\xa1"), Esc + "\xa0");
}

// Esc and a printable character at once: Alt held with that key, the PC's code for it.
TEST(DecodeKey, AltKeys) {
  // clang-format off
  const KeyCase cases[] = {
      {"\x1b" "q", Code(16), 2},   {"\x1b" "p", Code(25), 2},   {"\x1b" "a", Code(30), 2},
      {"\x1b" "l", Code(38), 2},   {"\x1b" "z", Code(44), 2},   {"\x1b" "m", Code(50), 2},
      {"\x1b" "k", Code(37), 2},   {"\x1b" "K", Code(37), 2},   {"\x1b" "x", Code(45), 2},
      {"\x1b" "1", Code(120), 2},  {"\x1b" "9", Code(128), 2},  {"\x1b" "0", Code(129), 2},
      {"\x1b" "-", Code(130), 2},  {"\x1b" "=", Code(131), 2},  {"\x1b" "!", Code(120), 2},
      {"\x1b" "+", Code(131), 2},  {"\x1b" "]", Code(27), 2},   {"\x1b" "{", Code(26), 2},
      {"\x1b" ";", Code(39), 2},   {"\x1b" "\"", Code(40), 2},  {"\x1b" "~", Code(41), 2},
      {"\x1b" "\\", Code(43), 2},  {"\x1b" ",", Code(51), 2},   {"\x1b" "?", Code(53), 2},
      {"\x1b" " ", Code(57), 2},
      // '[' and 'O' begin a sequence; with nothing after them they are Alt-[ and Alt-O.
      {"\x1b[", Code(26), 2},   {"\x1bO", Code(24), 2},
  };
  // clang-format on
  for (const KeyCase& c : cases) ExpectFirstKey(c);
  // Every printable character makes an Alt key at once, without a wait, and the key
  // after it is its own.
  for (int c = ' '; c <= '~'; ++c) {
    if (c == '[' || c == 'O' ||
        std::string_view("]P^X_").find(static_cast<char>(c)) != std::string_view::npos)
      continue;
    std::string keys;
    const std::string bytes = Esc + static_cast<char>(c) + "7";
    EXPECT_EQ(DecodeKey(bytes, true, keys), 2) << static_cast<char>(c);
    ASSERT_EQ(keys.size(), 2u) << static_cast<char>(c);
    EXPECT_EQ(keys[0], '\0') << static_cast<char>(c);
    EXPECT_NE(keys[1], '\0') << static_cast<char>(c);
  }
}

// ']', 'P', '^', 'X' and '_' begin a terminal's string: Alt with them is told from one
// only once no more follows, and a key typed at once after them waits with them.
TEST(DecodeKey, AltWithAStringIntroducer) {
  for (const auto& [introducer, code] :
       {std::pair{']', 27}, {'P', 25}, {'^', 125}, {'X', 45}, {'_', 130}}) {
    const std::string alone = Esc + introducer;
    EXPECT_EQ(DecodeAll(alone), Code(static_cast<unsigned char>(code))) << introducer;
    EXPECT_EQ(DecodeAll(alone + "7"), Code(static_cast<unsigned char>(code)) + "7") << introducer;
    std::string keys;
    EXPECT_EQ(DecodeKey(alone + "7", true, keys), 0) << introducer;
  }
}

// What a terminal reports of itself, whole and complete, is no key; the key after it
// is intact.
TEST(DecodeKey, TerminalReportsAreNoKeys) {
  // clang-format off
  const struct {
    std::string Bytes;
    std::string Keys;
  } cases[] = {
      {"\x1b[M !!x", "x"},                  // old mouse report: button 0 at 1,1
      {"\x1b[M#\xff\x80x", "x"},             // far columns give bytes beyond ASCII
      {"\x1b[MMMMx", "x"},                  // whose bytes may look like anything
      {"\x1b[M !", " !"},                   // cut short: only its start is dropped
      {"\x1b[M \r!x", " \r!x"},            // a control in it: no report, Enter kept
      {"\x1b[<0;12;5Mx", "x"},              // SGR mouse press and release
      {"\x1b[<0;12;5mx", "x"},
      {"\x1b[32;12;5Mx", "x"},              // urxvt mouse
      {"\x1b[Ix", "x"},  {"\x1b[Ox", "x"},  // focus in and out
      {"\x1b[?62;22cx", "x"},               // device attributes
      {"\x1b]0;title\ax", "x"},             // title report ended by BEL
      {"\x1b]l my title\x1b\\x", "x"},      // and by ESC backslash
      {"\x1b]11;rgb:0000/0000/0000\ax", "x"},
      {"\x1bP1$r0m\x1b\\x", "x"},           // DCS answer to a setting asked for
      {"\x1b_app\x1b\\x", "x"},  {"\x1b^pm\ax", "x"},  {"\x1bXsos\ax", "x"},
      {"\x1b]0;ti\x1b[Ax", Up + "x"},        // an ESC cancels the string: Up is a key
      // However long: a pasted title, a report with hundreds of numbers.
      {"\x1b]0;" + std::string(5000, 'A') + "\ax", "x"},
      {"\x1b]52;c;" + std::string(100000, 'Q') + "\x1b\\x", "x"},
      {"\x1b[" + Repeated("999999999;", 200) + "9mx", "x"},
      {"\x1b[?" + Repeated("1;", 5000) + "1cx", "x"},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(DecodeAll(c.Bytes), c.Keys) << testing::PrintToString(c.Bytes);
}

// Every prefix of a sequence waits while more may follow, and nothing is delivered.
TEST(DecodeKey, WaitsForTheRestOfASequence) {
  for (const char* whole :
       {"\x1b[15;5~", "\x1bOP", "\x1b[[A", "\x1b[1;5A", "\xc5\xaf", "\xe2\x96\xa0", "\x1b[M !!",
        "\x1b]0;title\a", "\x1b]0;title\x1b\\", "\x1bP1$r0m\x1b\\"}) {
    const std::string bytes = whole;
    for (std::size_t length = 1; length < bytes.size(); ++length) {
      std::string keys;
      EXPECT_EQ(DecodeKey(bytes.substr(0, length), true, keys), 0)
          << testing::PrintToString(bytes.substr(0, length));
      EXPECT_EQ(keys, "");
    }
  }
}

// A broken or unknown sequence is taken away whole, delivers nothing, and leaves the
// key after it intact.
TEST(DecodeKey, UnknownAndBrokenSequences) {
  // clang-format off
  const struct {
    const char* Bytes;
    std::string Keys;
  } cases[] = {
      {"\x1b[99~x", "x"},        // no such key
      {"\x1b[Zx", "x"},          // Shift-Tab
      {"\x1b[200~x", "x"},       // a paste marker
      {"\x1bOzx", "x"},
      {"\x1b[[Zx", "x"},
      {"\x1b[12", ""},           // cut short, and nothing more comes
      {"\x1b[1;5", ""},
      {"\x1b[[", ""},
      {"\x1b[12\ra", "\ra"},     // cut short by Enter, which counts
      {"\x1bO5\x7f", "\x7f"},
      {"\x1b[[\x01", "\x01"},
      {"\x1b[1\x1b[A", Up},      // a new sequence ends the broken one
      {"\x1b[99999999999999999~x", "x"},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(DecodeAll(c.Bytes), c.Keys) << testing::PrintToString(c.Bytes);
}

// What the terminal backend does: the bytes arrive a read of 256 at a time, every key
// of pending is decoded after each, and once the last has come the short wait runs out.
// Returns the keys; pending never holds much more than a read beyond its 4096 bytes.
std::string DecodeAsItArrives(const std::string& bytes) {
  constexpr std::size_t Read = 256;
  std::string pending, keys;
  for (std::size_t at = 0; at < bytes.size(); at += Read) {
    pending += bytes.substr(at, Read);
    while (DecodePendingKey(pending, true, keys)) {
    }
    EXPECT_LE(pending.size(), 4096 + Read) << "after " << at + Read << " bytes";
  }
  while (DecodePendingKey(pending, false, keys)) {
  }
  EXPECT_EQ(pending, "");
  return keys;
}

// A sequence or string is taken away to its end however long it is, with only its
// start and end kept meanwhile; one that never ends is dropped once nothing more comes.
TEST(DecodeKey, LongSequencesAndStrings) {
  const std::string title(100000, 'A');
  // clang-format off
  const struct {
    std::string Bytes;
    std::string Keys;
  } cases[] = {
      {"1\x1b]0;" + title + "\a2", "12"},
      {"1\x1b]0;" + title + "\x1b\\2", "12"},
      // The ESC of ESC \ as the last byte of a read, at the end of what is kept.
      {"1\x1bP" + std::string(8188, 'A') + "\x1b\\2", "12"},
      {"1\x1bP" + std::string(4604, 'A') + "\x1b\\2", "12"},
      {"1\x1b]0;" + title + "\x1b[A2", "1" + Up + "2"},  // an ESC cancels it
      {"1\x1b[" + Repeated("1;", 50000) + "1~2", "12"},
      {"1\x1b[" + Repeated("1;", 50000) + "\r2", "1\r2"},  // Enter cuts it short
      {"1\x1b]0;" + title, "1"},  // never ended
      {"1\x1b[" + Repeated("1;", 50000), "1"},
      {"1\x1b]0;" + std::string(100, 'A'), "1" + Code(27) + "0;" + std::string(100, 'A')},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(DecodeAsItArrives(c.Bytes), c.Keys) << testing::PrintToString(c.Bytes.substr(0, 40));
}

// The bytes of code page 852 are those of Python's cp852 codec.
TEST(DecodeKey, Utf8BecomesCodePage852) {
  // clang-format off
  const KeyCase cases[] = {
      {"\xc4\x9b", "\xd8", 2},       // ě U+011B
      {"\xc5\xa1", "\xe7", 2},       // š
      {"\xc4\x8d", "\x9f", 2},       // č
      {"\xc5\x99", "\xfd", 2},       // ř
      {"\xc5\xbe", "\xa7", 2},       // ž
      {"\xc3\xbd", "\xec", 2},       // ý
      {"\xc3\xa1", "\xa0", 2},       // á
      {"\xc3\xad", "\xa1", 2},       // í
      {"\xc3\xa9", "\x82", 2},       // é
      {"\xc5\xaf", "\x85", 2},       // ů
      {"\xc3\xba", "\xa3", 2},       // ú
      {"\xc5\x88", "\xe5", 2},       // ň
      {"\xc5\xae", "\xde", 2},       // Ů
      {"\xc5\x98", "\xfc", 2},       // Ř
      {"\xc2\xa0", "\xff", 2},       // no-break space
      {"\xc2\xb0", "\xf8", 2},       // °
      {"\xe2\x96\x91", "\xb0", 3},   // ░ U+2591
      {"\xe2\x96\xa0", "\xfe", 3},   // ■ U+25A0
  };
  // clang-format on
  for (const KeyCase& c : cases) ExpectFirstKey(c);
}

TEST(DecodeKey, CharacterTheCodePageLacksIsUnknown) {
  // clang-format off
  const KeyCase cases[] = {
      {"\xc3\xb1", "\xfe", 2},          // ñ
      {"\xe2\x82\xac", "\xfe", 3},      // €
      {"\xf0\x9f\x98\x80", "\xfe", 4},  // an emoji
      {"\xc2\x85", "\xfe", 2},          // a C1 control
  };
  // clang-format on
  for (const KeyCase& c : cases) ExpectFirstKey(c);
}

// One unknown character for each maximal invalid start (as Unicode recommends), and
// the next byte decoded on its own.
TEST(DecodeKey, InvalidUtf8) {
  // clang-format off
  const struct {
    const char* Bytes;
    std::string Keys;
  } cases[] = {
      {"\x80" "a", "\xfe" "a"},                   // a continuation byte alone
      {"\xbf\xbf", "\xfe\xfe"},
      {"\xc0\xaf", "\xfe\xfe"},                   // an overlong '/'
      {"\xe0\x80\xaf", "\xfe\xfe\xfe"},           // an overlong three-byte form
      {"\xed\xa0\x80", "\xfe\xfe\xfe"},           // a surrogate
      {"\xf4\x90\x80\x80", "\xfe\xfe\xfe\xfe"},   // beyond U+10FFFF
      {"\xff" "1", "\xfe" "1"},
      {"\xc4" "1", "\xfe" "1"},                   // a digit after the lead stays a digit
      {"\xe2\x96" "1", "\xfe" "1"},
      {"\xc4\x1b[A", "\xfe" + Up},                // and an arrow stays an arrow
      {"\xc5", "\xfe"},                           // cut short, nothing more comes
      {"\xf0\x9f\x98", "\xfe"},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(DecodeAll(c.Bytes), c.Keys) << testing::PrintToString(c.Bytes);
}

TEST(DecodeKey, EmptyInput) {
  std::string keys = "x";
  EXPECT_EQ(DecodeKey("", true, keys), 0);
  EXPECT_EQ(DecodeKey("", false, keys), 0);
  EXPECT_EQ(keys, "x");
}

// Keys typed ahead arrive together and come out one by one, in order.
TEST(DecodeKey, TypedAheadKeys) {
  EXPECT_EQ(DecodeAll("12 k\xc3\xa1\x1bOP\x1b[B\x7f\r"), "12 k\xa0" + F1 + Down + "\x7f\r");
}

}  // namespace
