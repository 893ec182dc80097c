#include "platform/keys.h"

#include "platform/code_page.h"

// What a terminal sends, and what becomes of it:
//   CSI  ESC [ params final   cursor and editing keys, F1-F12 ("ESC [ 11 ~", "ESC [ A",
//                             "ESC [ 1 ; 5 A" with a modifier, which is ignored)
//   SS3  ESC O params final   F1-F4 and the cursor keys in application mode
//   linux console ESC [ [ A-E F1-F5
//   mouse report  ESC [ M b x y  the old form, three bytes of any value after the M;
//                             swallowed, as every other report (CSI with a '<' or
//                             numbers and M or m) is
//   strings       ESC ] (OSC), ESC P (DCS), ESC X, ESC ^, ESC _: a terminal's answers
//                             (a title, a colour, a setting), up to BEL or ESC \;
//                             swallowed whole.  Unfinished when no more may follow,
//                             it was Alt with the introducer after all.
//   ESC and a printable       Alt with that key (the terminal's meta sends ESC first):
//     ASCII character         one key code (keys.h), no character
//   ESC and anything else     the Esc key, and then that key on its own
//   UTF-8                     one character in code page 852
// A sequence or a string is taken away to its end however long it is (a long title, a
// clipboard's answer, a report with hundreds of numbers), but never waited for beyond
// what the caller allows: once no more bytes may follow, a bare introducer ("ESC [",
// "ESC O") is Alt with '[' or 'O', and a longer unfinished sequence is dropped.  Of
// one still coming only its start and its last byte are kept (DecodePendingKey), so
// the memory it takes is bounded, not its length.

namespace {

constexpr unsigned char Escape = 27;
constexpr unsigned char CarriageReturn = 13;
constexpr unsigned char LineFeed = 10;
constexpr unsigned char Bell = 7;
// No key sends a longer sequence; a longer one is a terminal's report, and no key.
constexpr std::size_t LongestSequence = 32;
// What is kept of a sequence or string still coming.  No one types this much after an
// Alt key before the short wait runs out, so a string unfinished at this length is a
// terminal's, cut short, and is dropped rather than typed.
constexpr std::size_t LongestKept = 4096;
// "ESC [ M" and the button, column and row of the old mouse report.
constexpr std::size_t MouseReportLength = 6;

// Outcome of one attempt: the bytes taken (0: wait for more) and the key found, where
// Key 0 with Code 0 means "nothing to deliver".
struct Decoded {
  int Taken;
  unsigned char Key;
  unsigned char Code;
};

constexpr Decoded WaitForMore{0, 0, 0};

Decoded Character(int taken, unsigned char character) { return {taken, character, 0}; }
Decoded KeyWithCode(int taken, unsigned char code) { return {taken, 0, code}; }
Decoded Nothing(int taken) { return {taken, 0, 0}; }

unsigned char Byte(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

bool IsParameterByte(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
// rxvt ends Shift with an editing key in '$', by the grammar an intermediate byte; no
// key sends '$' in any other place, so here it is a final byte.
bool IsIntermediateByte(unsigned char c) { return c >= 0x20 && c <= 0x2F && c != '$'; }
bool IsFinalByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || c == '$'; }

struct KeyOfByte {
  unsigned char Byte;
  unsigned char Code;
};

// The letters that end a CSI or SS3 sequence of a key.
constexpr KeyOfByte FinalLetters[] = {
    {'A', KeyUp},  {'B', KeyDown}, {'C', KeyRight},  {'D', KeyLeft},   {'H', KeyHome},
    {'F', KeyEnd}, {'P', KeyF1},   {'Q', KeyF1 + 1}, {'R', KeyF1 + 2}, {'S', KeyF1 + 3},
};

// The numbers of "ESC [ n ~" (VT220 and xterm; 7 and 8 are rxvt's Home and End).
constexpr KeyOfByte TildeNumbers[] = {
    {1, KeyHome},     {2, KeyInsert},  {3, KeyDelete},  {4, KeyEnd},     {5, KeyPageUp},
    {6, KeyPageDown}, {7, KeyHome},    {8, KeyEnd},     {11, KeyF1},     {12, KeyF1 + 1},
    {13, KeyF1 + 2},  {14, KeyF1 + 3}, {15, KeyF1 + 4}, {17, KeyF1 + 5}, {18, KeyF1 + 6},
    {19, KeyF1 + 7},  {20, KeyF1 + 8}, {21, KeyF10},    {23, KeyF11},    {24, KeyF12},
};

// 0 when the table does not name the key.
template <std::size_t N>
unsigned char LookUp(const KeyOfByte (&table)[N], int byte) {
  for (const KeyOfByte& entry : table)
    if (entry.Byte == byte) return entry.Code;
  return 0;
}

// The first parameter of a sequence, or -1 when it has none; a modifier after ';'
// does not change the key.
int FirstParameter(std::string_view parameters) {
  int number = -1;
  for (char c : parameters) {
    if (c < '0' || c > '9') break;
    number = (number < 0 ? 0 : number) * 10 + (c - '0');
    if (number > 1000) return 1000;
  }
  return number;
}

Decoded KeyOfSequence(int taken, std::string_view parameters, unsigned char final) {
  // rxvt ends the numbers in '^', '$' or '@' in place of '~' when Ctrl or Shift is held.
  const bool numbered = final == '~' || final == '^' || final == '$' || final == '@';
  const unsigned char code =
      numbered ? LookUp(TildeNumbers, FirstParameter(parameters)) : LookUp(FinalLetters, final);
  return code == 0 ? Nothing(taken) : KeyWithCode(taken, code);
}

// The keys of a US keyboard row by row, as their characters come unshifted and
// shifted, and the code of Alt with the row's first key; the codes run on along a row.
struct AltRow {
  std::string_view Keys;
  unsigned char FirstCode;
};

// clang-format off
constexpr AltRow AltRows[] = {
    {"1234567890-=", 120}, {"!@#$%^&*()_+", 120},
    {"qwertyuiop[]", 16},  {"QWERTYUIOP{}", 16},
    {"asdfghjkl;'`", 30},  {"ASDFGHJKL:\"~", 30},
    {"\\zxcvbnm,./", 43}, {"|ZXCVBNM<>?", 43},
    {" ", 57},
};
// clang-format on

// 0 for a byte that is no printable ASCII character.
unsigned char AltCodeOf(unsigned char character) {
  for (const AltRow& row : AltRows) {
    const std::size_t at = row.Keys.find(static_cast<char>(character));
    if (at != std::string_view::npos) return static_cast<unsigned char>(row.FirstCode + at);
  }
  return 0;
}

// bytes starts with "ESC [ M".  The report's three bytes are each 32 or more (the
// button, column and row plus 32); anything else, or a report cut short, leaves only
// "ESC [ M" dropped and the rest to be keys, so that an Enter after it is never lost.
Decoded DecodeMouseReport(std::string_view bytes, bool moreMayFollow) {
  constexpr int Introduced = 3;
  for (std::size_t at = Introduced; at < MouseReportLength; ++at) {
    if (at == bytes.size()) return moreMayFollow ? WaitForMore : Nothing(Introduced);
    if (Byte(bytes, at) < 32) return Nothing(Introduced);
  }
  return Nothing(static_cast<int>(MouseReportLength));
}

// bytes starts with ESC and an introducer ('[' or 'O').  Parameters and intermediates
// run up to a final byte.
Decoded DecodeSequence(std::string_view bytes, bool moreMayFollow) {
  std::size_t at = 2;
  while (at < bytes.size() &&
         (IsParameterByte(Byte(bytes, at)) || IsIntermediateByte(Byte(bytes, at))))
    ++at;
  if (at == bytes.size()) {
    if (moreMayFollow) return WaitForMore;
    // Alt with '[' or 'O'; anything longer is a broken sequence.
    return at == 2 ? KeyWithCode(2, AltCodeOf(Byte(bytes, 1))) : Nothing(static_cast<int>(at));
  }
  const unsigned char final = Byte(bytes, at);
  // A byte that cannot go on the sequence ends it unread, to be decoded by itself.
  if (!IsFinalByte(final)) return Nothing(static_cast<int>(at));
  if (Byte(bytes, 1) == '[' && at == 2 && final == 'M')
    return DecodeMouseReport(bytes, moreMayFollow);
  if (at >= LongestSequence) return Nothing(static_cast<int>(at + 1));
  return KeyOfSequence(static_cast<int>(at + 1), bytes.substr(2, at - 2), final);
}

bool IsStringIntroducer(unsigned char c) {
  return c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_';
}

// bytes starts with ESC and a string introducer.  BEL or ESC \ ends the string; an
// ESC before anything else cancels it, and that ESC begins the next key.
Decoded DecodeString(std::string_view bytes, bool moreMayFollow) {
  for (std::size_t at = 2; at < bytes.size(); ++at) {
    if (Byte(bytes, at) == Bell) return Nothing(static_cast<int>(at + 1));
    if (Byte(bytes, at) != Escape) continue;
    if (at + 1 == bytes.size()) break;
    return Nothing(static_cast<int>(Byte(bytes, at + 1) == '\\' ? at + 2 : at));
  }
  if (moreMayFollow) return WaitForMore;
  if (bytes.size() >= LongestKept) return Nothing(static_cast<int>(bytes.size()));
  return KeyWithCode(2, AltCodeOf(Byte(bytes, 1)));
}

// "ESC [ [ A" to "ESC [ [ E" are F1 to F5 on the linux console.
Decoded DecodeLinuxFunctionKey(std::string_view bytes, bool moreMayFollow) {
  if (bytes.size() < 4)
    return moreMayFollow ? WaitForMore : Nothing(static_cast<int>(bytes.size()));
  const unsigned char letter = Byte(bytes, 3);
  if (letter >= 'A' && letter <= 'E')
    return KeyWithCode(4, static_cast<unsigned char>(KeyF1 + letter - 'A'));
  return IsFinalByte(letter) ? Nothing(4) : Nothing(3);
}

Decoded DecodeEscape(std::string_view bytes, bool moreMayFollow) {
  if (bytes.size() == 1) return moreMayFollow ? WaitForMore : Character(1, Escape);
  const unsigned char introducer = Byte(bytes, 1);
  if (introducer == '[' && bytes.size() >= 3 && Byte(bytes, 2) == '[')
    return DecodeLinuxFunctionKey(bytes, moreMayFollow);
  if (introducer == '[' || introducer == 'O') return DecodeSequence(bytes, moreMayFollow);
  if (IsStringIntroducer(introducer)) return DecodeString(bytes, moreMayFollow);
  // Esc and a printable character in one go is Alt held with that key; Esc and
  // anything else is Esc, then that key.
  const unsigned char altCode = AltCodeOf(introducer);
  return altCode != 0 ? KeyWithCode(2, altCode) : Character(1, Escape);
}

Decoded DecodeCharacter(std::string_view bytes, bool moreMayFollow) {
  const Utf8Decoding decoded = DecodeUtf8(bytes, moreMayFollow);
  if (decoded.Length == 0) return WaitForMore;
  return Character(decoded.Length,
                   decoded.Valid ? Cp852OfCodePoint(decoded.CodePoint) : UnknownCharacter);
}

Decoded DecodeFirst(std::string_view bytes, bool moreMayFollow) {
  const unsigned char first = Byte(bytes, 0);
  if (first == Escape) return DecodeEscape(bytes, moreMayFollow);
  // Enter is CR, LF, or CR LF from a pasted text: always one CR.
  if (first == CarriageReturn)
    return Character(bytes.size() > 1 && Byte(bytes, 1) == LineFeed ? 2 : 1, CarriageReturn);
  if (first == LineFeed) return Character(1, CarriageReturn);
  // A NUL (Ctrl-Space) would read as the start of a key code.
  if (first == 0) return Nothing(1);
  if (first < 0x80) return Character(1, first);
  return DecodeCharacter(bytes, moreMayFollow);
}

}  // namespace

int DecodeKey(std::string_view bytes, bool moreMayFollow, std::string& keys) {
  if (bytes.empty()) return 0;
  const Decoded decoded = DecodeFirst(bytes, moreMayFollow);
  if (decoded.Key != 0) {
    keys += static_cast<char>(decoded.Key);
  } else if (decoded.Code != 0) {
    keys += '\0';
    keys += static_cast<char>(decoded.Code);
  }
  return decoded.Taken;
}

bool DecodePendingKey(std::string& pending, bool moreMayFollow, std::string& keys) {
  const int taken = DecodeKey(pending, moreMayFollow, keys);
  pending.erase(0, static_cast<std::size_t>(taken));
  // Nothing taken: all of pending is one sequence or string still coming.  Its middle
  // decides nothing (parameters, or a string's text), so it goes, and the start and
  // the last byte, which may be the ESC of an ending ESC \, stay.
  if (taken == 0 && pending.size() > LongestKept)
    pending.erase(LongestKept - 1, pending.size() - LongestKept);
  return taken > 0;
}
