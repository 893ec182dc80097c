/*
 * Converts characters and texts between code page 852 and UTF-8, with code points as the middle
 * step. Cp852 cuts its input into sequences with DecodeUtf8 and looks each code point up with
 * Cp852OfCodePoint; AppendUtf8 takes the bytes of a code point from EncodeUtf8. Both directions of
 * the code page use one constant table, indexed one way and searched the other, so a change to it
 * changes both.
 */
#include "platform/code_page.h"

namespace {

// The code points of bytes 128 to 255 of code page 852, eight to a row.
// clang-format off
constexpr char32_t UpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};
// clang-format on

}  // namespace

// Bytes below 128 are their own code points; the others index the table from 0, so 0x85 takes
// entry 5, 0x016F.
char32_t CodePointOfCp852(unsigned char character) {
  return character < 128 ? character : UpperHalf[character - 128];
}

unsigned char Cp852OfCodePoint(char32_t codePoint) {
  if (codePoint < 128) return static_cast<unsigned char>(codePoint);
  // The entry 0x25A0 at index 126 gives 0xFE, which equals UnknownCharacter, so that result alone
  // does not tell a missing character from the small square.
  for (int i = 0; i < 128; ++i)
    if (UpperHalf[i] == codePoint) return static_cast<unsigned char>(128 + i);
  return UnknownCharacter;
}

int EncodeUtf8(char32_t codePoint, char (&bytes)[4]) {
  const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (codePoint < 0x80) {
    bytes[0] = byte(codePoint);
    return 1;
  }
  // Two bytes carry 5 and 6 bits: 0x016F gives 0xC0 | 5 and 0x80 | 0x2F, that is C5 AF.
  if (codePoint < 0x800) {
    bytes[0] = byte(0xC0 | (codePoint >> 6));
    bytes[1] = byte(0x80 | (codePoint & 0x3F));
    return 2;
  }
  if (codePoint < 0x10000) {
    bytes[0] = byte(0xE0 | (codePoint >> 12));
    bytes[1] = byte(0x80 | ((codePoint >> 6) & 0x3F));
    bytes[2] = byte(0x80 | (codePoint & 0x3F));
    return 3;
  }
  bytes[0] = byte(0xF0 | (codePoint >> 18));
  bytes[1] = byte(0x80 | ((codePoint >> 12) & 0x3F));
  bytes[2] = byte(0x80 | ((codePoint >> 6) & 0x3F));
  bytes[3] = byte(0x80 | (codePoint & 0x3F));
  return 4;
}

void AppendUtf8(char32_t codePoint, std::string& utf8) {
  char bytes[4];
  utf8.append(bytes, static_cast<std::size_t>(EncodeUtf8(codePoint, bytes)));
}

std::string Cp852(std::string_view utf8) {
  std::string text;
  for (std::size_t i = 0; i < utf8.size();) {
    // Nothing follows the text, so a cut sequence must come back with a Length of at least 1;
    // passing true would allow Length 0, and the loop would stand still.
    const Utf8Decoding decoded = DecodeUtf8(utf8.substr(i), false);
    text +=
        static_cast<char>(decoded.Valid ? Cp852OfCodePoint(decoded.CodePoint) : UnknownCharacter);
    i += static_cast<std::size_t>(decoded.Length);
  }
  return text;
}

namespace {

// How many bytes a UTF-8 sequence with this lead byte has, and the range its second
// byte must lie in (which excludes overlong forms, surrogates and code points beyond
// U+10FFFF); 0 when the byte cannot lead a sequence.
struct Utf8Lead {
  int Length;
  unsigned char SecondLow;
  unsigned char SecondHigh;
};

Utf8Lead LeadOf(unsigned char lead) {
  if (lead < 0x80) return {1, 0, 0};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  // Must come before the range 0xE1 to 0xEF, which also holds 0xED and would let surrogates
  // through.
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

Utf8Decoding DecodeUtf8(std::string_view bytes, bool moreMayFollow) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  const Utf8Lead lead = LeadOf(byte(0));
  if (lead.Length == 0) return {1, 0, false};
  // Drops the length marks of the lead: for C5 the mask is 0x7F >> 2 = 0x1F, leaving 5, and the
  // loop makes (5 << 6) | 0x2F = 0x016F from AF.
  char32_t codePoint = lead.Length == 1 ? byte(0) : byte(0) & (0x7F >> lead.Length);
  for (int k = 1; k < lead.Length; ++k) {
    const auto at = static_cast<std::size_t>(k);
    if (at == bytes.size()) return {moreMayFollow ? 0 : k, 0, false};
    const unsigned char low = k == 1 ? lead.SecondLow : 0x80;
    const unsigned char high = k == 1 ? lead.SecondHigh : 0xBF;
    // The offending byte is not counted in k, so the caller can decode it afresh: C5 41 gives
    // length 1, then 'A'.
    if (byte(at) < low || byte(at) > high) return {k, 0, false};
    codePoint = (codePoint << 6) | (byte(at) & 0x3F);
  }
  return {lead.Length, codePoint, true};
}
