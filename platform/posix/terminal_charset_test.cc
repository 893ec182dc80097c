#include "platform/posix/terminal_charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/code_page.h"

namespace {

// The glyph of each console character is its code point in code page 852 here.
struct Glyphs {
  char32_t Of[256];
  Glyphs() {
    for (int c = 0; c < 256; ++c) Of[c] = CodePointOfCp852(static_cast<unsigned char>(c));
  }
};

TerminalCharset Named(const char* name) { return MakeTerminalCharset(name, Glyphs().Of); }

std::string Utf8Of(const TerminalCharset& charset, unsigned char byte) {
  return std::string(charset.Utf8OfByte[byte], charset.Utf8Length[byte]);
}

// The sets are iconv's: a cross build whose target's converters could not be had
// (cmake/cross_linux.cmake) skips these tests and says why.
class TerminalCharsetTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("KOMBINACE_NO_CONVERTERS") != nullptr)
      GTEST_SKIP() << "no character-set converters for this machine's C library "
                      "(scripts/build-arm64 could not get them)";
  }
};

// Sets without the Czech letters, of several bytes a character, unknown or ASCII stay
// UTF-8.
TEST_F(TerminalCharsetTest, OnlySingleByteSetsWithTheCzechLettersAreFollowed) {
  const struct {
    const char* Name;
    bool Followed;
  } cases[] = {
      {"ISO-8859-2", true}, {"CP1250", true},          {"CP852", true},       {"IBM852", true},
      {"UTF-8", false},     {"ANSI_X3.4-1968", false}, {"ISO-8859-1", false}, {"KOI8-R", false},
      {"GB18030", false},   {"NO-SUCH-SET", false},    {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Named(c.Name).Utf8, !c.Followed) << c.Name;
  EXPECT_TRUE(MakeTerminalCharset(nullptr, Glyphs().Of).Utf8);
}

// The bytes of each set's own code table: ř, á, Š and ů in ISO-8859-2 and CP1250 differ
// in Š; in CP852 every byte is its own.
TEST_F(TerminalCharsetTest, LettersGoOutAndComeInAsTheSetHasThem) {
  const struct {
    const char* Name;
    char32_t Letter;
    unsigned char Byte;
  } cases[] = {
      {"ISO-8859-2", U'ř', 0xF8}, {"ISO-8859-2", U'á', 0xE1}, {"ISO-8859-2", U'Š', 0xA9},
      {"ISO-8859-2", U'ů', 0xF9}, {"CP1250", U'ř', 0xF8},     {"CP1250", U'Š', 0x8A},
      {"CP852", U'ř', 0xFD},      {"CP852", U'á', 0xA0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TerminalCharset charset = Named(c.Name);
    EXPECT_EQ(charset.ByteOfGlyph[Cp852OfCodePoint(c.Letter)], c.Byte);
    std::string utf8;
    AppendUtf8(c.Letter, utf8);
    EXPECT_EQ(Utf8Of(charset, c.Byte), utf8);
  }
}

// A glyph the set lacks (a box-drawing line in ISO-8859-2) shows as '?', never as a
// control; ASCII is itself both ways.
TEST_F(TerminalCharsetTest, WhatTheSetLacksIsAQuestionMark) {
  const TerminalCharset charset = Named("ISO-8859-2");
  EXPECT_EQ(charset.ByteOfGlyph[0xC4], '?');  // the horizontal line of code page 852
  for (int c = 32; c < 127; ++c) {
    EXPECT_EQ(charset.ByteOfGlyph[c], c);
    EXPECT_EQ(Utf8Of(charset, static_cast<unsigned char>(c)), std::string(1, static_cast<char>(c)));
  }
  for (int c = 0; c < 256; ++c) EXPECT_GE(charset.ByteOfGlyph[c], 32) << c;
}

// The lines written outside the screen (the help, a refusal) in the set, their line
// ends and tabs as they are; UTF-8 stays UTF-8.
TEST_F(TerminalCharsetTest, TextGoesOutInTheSetWithItsLineEnds) {
  const struct {
    const char* Name;
    const char* Utf8;
    const char* Bytes;
  } cases[] = {
      {"ISO-8859-2", "jak složit\n\n", "jak slo\xBEit\n\n"},
      {"ISO-8859-2", "(aspoň 80 × 25)\tx\r\n", "(aspo\xF2 80 \xD7 25)\tx\r\n"},
      {"ISO-8859-2", "─", "?"},
      {"CP1250", "Šíř\n", "\x8A\xED\xF8\n"},
      {"CP852", "neznámý\n", "nezn\xA0m\xEC\n"},
      {"UTF-8", "jak složit\n", "jak složit\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextInCharset(Named(c.Name), c.Utf8), c.Bytes) << c.Name << ": " << c.Utf8;
}

}  // namespace
