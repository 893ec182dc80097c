// The character set a Unix terminal shows and sends text in, as the user's locale
// names it (LC_ALL, LC_CTYPE or LANG).  The console holds code page 852; a terminal
// takes UTF-8 unless the locale names a set of one byte a character that holds every
// Czech letter (ISO-8859-2, CP1250, CP852, ...), in which case that set is spoken both
// ways.  The C and POSIX locales, and sets without the Czech letters, keep UTF-8: most
// terminals reached with no locale set are UTF-8 ones.  The conversions are the C
// library's (iconv); the tables are made once, when the terminal is taken.
#pragma once

#include <string>
#include <string_view>

struct TerminalCharset {
  bool Utf8 = true;
  // Only for a set of one byte a character (Utf8 false):
  // the byte that shows each glyph given to MakeTerminalCharset, '?' where the set
  // lacks it;
  unsigned char ByteOfGlyph[256] = {};
  // what each byte received stands for, in UTF-8 (Utf8Length 0: nothing the set knows).
  char Utf8OfByte[256][4] = {};
  unsigned char Utf8Length[256] = {};
};

// The set named (as nl_langinfo names it: "ISO-8859-2", "UTF-8", "ANSI_X3.4-1968"), or
// UTF-8 when it is not one to follow.  glyphs[c] is the code point shown for the
// console's character c.
TerminalCharset MakeTerminalCharset(const char* name, const char32_t (&glyphs)[256]);

// The set of the user's locale, from the environment; the program's own locale is
// left as it was.
TerminalCharset LocaleTerminalCharset(const char32_t (&glyphs)[256]);

// A text of the program's own (UTF-8, nothing beyond code page 852) in the set, for
// the lines written outside the screen: each character as the set's byte for it, line
// ends and the other controls as they are.  The set must have been made with code page
// 852's own code points as its glyphs.
std::string TextInCharset(const TerminalCharset& charset, std::string_view utf8);
