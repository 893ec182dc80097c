// Code page 852, in which the console holds and handles its texts, and UTF-8, in which
// the terminal shows them and the user types them.
#pragma once

#include <string>
#include <string_view>

// The byte a code point has in code page 852; a character the code page lacks becomes
// UnknownCharacter, a byte above 127 that is never a digit, a full stop or a letter.
inline constexpr unsigned char UnknownCharacter = 0xFE;  // the small square
static_assert(UnknownCharacter >= 128,
              "the unknown character must never pass for a digit, "
              "a full stop or a letter");
unsigned char Cp852OfCodePoint(char32_t codePoint);
char32_t CodePointOfCp852(unsigned char character);

// The first UTF-8 sequence of bytes (not empty): its length and code point.  A
// malformed one is not Valid and has the length of its longest valid start (at least
// 1), so that a stray byte costs one character and never swallows what follows; one cut
// short by the end of bytes has length 0 when more may follow, and is malformed when
// not.  Overlong forms, surrogates and code points beyond U+10FFFF are malformed.
struct Utf8Decoding {
  int Length;
  char32_t CodePoint;
  bool Valid;
};
Utf8Decoding DecodeUtf8(std::string_view bytes, bool moreMayFollow);

// A UTF-8 text in code page 852 (used for the program's own Czech texts); a malformed
// sequence becomes UnknownCharacter.
std::string Cp852(std::string_view utf8);
// The UTF-8 bytes of a code point; returns how many (1 to 4).  Without allocation, so
// that the terminal can draw into a buffer of its own.
int EncodeUtf8(char32_t codePoint, char (&bytes)[4]);
void AppendUtf8(char32_t codePoint, std::string& utf8);
