/*
 * Checks the code page table and the UTF-8 encoding in cases that share no state. Fixed byte
 * values catch a wrong table entry, which a round trip alone would miss because both directions
 * use the same table; the round trips in turn reach entries that no fixed value names.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/scripted_console.h"

namespace {

// The expected bytes were taken from Python's cp852 codec
// ("...".encode("cp852"), bytes([b]).decode("cp852")).

TEST(CodePage852, ProgramTextsInBytes) {
  // clang-format off
  const struct {
    const char* Utf8;
    // A literal is split after an escape when the next letter is a hexadecimal digit: in "\xfd"
    // "eno" the e would otherwise join the escape.
    const char* Cp852;
  } cases[] = {
      {"Ohmů", "Ohm\x85"},
      {"stiskem K program ukončíte", "stiskem K program ukon\x9f\xa1te"},
      {"Chybně zadaná hodnota, opakujte zadání",
       "Chybn\xd8 zadan\xa0 hodnota, opakujte zad\xa0n\xa1"},
      {"   tvořeno v prosinci 2009   ", "   tvo\xfd" "eno v prosinci 2009   "},
      {" stiskni libovlnou klávesu    ", " stiskni libovlnou kl\xa0vesu    "},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(Cp852(c.Utf8), c.Cp852) << c.Utf8;
    EXPECT_EQ(Utf8FromCp852(c.Cp852), c.Utf8) << c.Utf8;
  }
}

// All Czech letters, small and capital, go through the code page and back unchanged.
TEST(CodePage852, CzechAlphabetRoundTrips) {
  const std::string letters = "áčďéěíňóřšťúůýž ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ";
  const std::string bytes = Cp852(letters);
  // 15 small letters, a space and 15 capitals make the 31.
  EXPECT_EQ(bytes.size(), 31u) << "one byte per letter";
  EXPECT_EQ(Utf8FromCp852(bytes), letters);
}

TEST(CodePage852, KnownBytes) {
  // clang-format off
  const struct {
    unsigned char Byte;
    char32_t CodePoint;
  } cases[] = {
      {0x41, U'A'},     {0x7F, 0x7F},     {0x80, U'Ç'},     {0x85, U'ů'},
      {0x9F, U'č'},     {0xA0, U'á'},     {0xAC, U'Č'},     {0xB0, U'░'},
      {0xB7, U'Ě'},     {0xC4, U'─'},     {0xD8, U'ě'},     {0xDE, U'Ů'},
      {0xE6, U'Š'},     {0xF0, 0xAD},     {0xF5, U'§'},     {0xFD, U'ř'},
      {0xFE, U'■'},     {0xFF, 0xA0},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(CodePointOfCp852(c.Byte), c.CodePoint) << int{c.Byte};
    EXPECT_EQ(Cp852OfCodePoint(c.CodePoint), c.Byte) << int{c.Byte};
  }
}

// Every byte has its own code point, so the two directions are inverse for all 256.
TEST(CodePage852, EveryByteRoundTrips) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    // The search returns the first match, so a code point entered twice in the table would bring
    // the later byte back as the earlier one and fail here.
    EXPECT_EQ(Cp852OfCodePoint(CodePointOfCp852(b)), b) << byte;
  }
}

TEST(CodePage852, CharacterTheCodePageLacksIsUnknown) {
  // 0x80 is a byte of the code page but, taken as a code point, is not in its table.
  for (char32_t codePoint : {U'ñ', U'€', U'à', char32_t{0x1F600}, char32_t{0x80}})
    EXPECT_EQ(Cp852OfCodePoint(codePoint), UnknownCharacter) << static_cast<int>(codePoint);
  EXPECT_EQ(Cp852("a€z"), "a\xfez");
  // A lone continuation byte costs one character and leaves the z intact.
  EXPECT_EQ(Cp852("a\x80z"), "a\xfez");
}

TEST(CodePage852, Utf8Encoding) {
  // clang-format off
  const struct {
    // The cases stand on both sides of each change of length: 0x7F and 0x80, 0x7FF and 0x800,
    // 0xFFFF and 0x10000.
    char32_t CodePoint;
    const char* Utf8;
  } cases[] = {
      {U'A', "A"},
      {0x7F, "\x7f"},
      {0x80, "\xc2\x80"},
      {U'ů', "\xc5\xaf"},
      {0x7FF, "\xdf\xbf"},
      {0x800, "\xe0\xa0\x80"},
      {U'■', "\xe2\x96\xa0"},
      {0xFFFF, "\xef\xbf\xbf"},
      {0x10000, "\xf0\x90\x80\x80"},
  };
  // clang-format on
  for (const auto& c : cases) {
    std::string utf8;
    AppendUtf8(c.CodePoint, utf8);
    EXPECT_EQ(utf8, c.Utf8) << static_cast<int>(c.CodePoint);
  }
}

}  // namespace
