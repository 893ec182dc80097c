#include "platform/posix/terminal_charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace {

// The letters that a set must hold for the program's texts and a Czech user's typing.
constexpr std::u32string_view CzechLetters = U"áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ";

class Converter {
 public:
  Converter(const char* to, const char* from) : Descriptor(iconv_open(to, from)) {}
  ~Converter() {
    if (Usable()) iconv_close(Descriptor);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Usable() const { return Descriptor != reinterpret_cast<iconv_t>(-1); }

  // Converts all of in; the length of the result, or -1 when the set has no form for it.
  int Convert(const char* in, std::size_t inLength, char* out, std::size_t outSize) {
    iconv(Descriptor, nullptr, nullptr, nullptr, nullptr);
    char* input = const_cast<char*>(in);
    char* output = out;
    std::size_t outLeft = outSize;
    if (iconv(Descriptor, &input, &inLength, &output, &outLeft) == static_cast<std::size_t>(-1) ||
        inLength != 0)
      return -1;
    return static_cast<int>(outSize - outLeft);
  }

 private:
  iconv_t Descriptor;
};

// The one byte that stands for the code point in the set, or -1.
int ByteOf(Converter& toSet, char32_t codePoint) {
  char utf8[4];
  const int length = EncodeUtf8(codePoint, utf8);
  char out[8];
  const int converted = toSet.Convert(utf8, static_cast<std::size_t>(length), out, sizeof out);
  return converted == 1 ? static_cast<unsigned char>(out[0]) : -1;
}

bool HoldsCzechLetters(Converter& toSet) {
  for (char32_t letter : CzechLetters)
    if (ByteOf(toSet, letter) < 0) return false;
  return true;
}

void FillGlyphs(TerminalCharset& charset, Converter& toSet, const char32_t (&glyphs)[256]) {
  for (int c = 0; c < 256; ++c) {
    const int byte = ByteOf(toSet, glyphs[c]);
    // A byte below 32 would be a control to the terminal.
    charset.ByteOfGlyph[c] = static_cast<unsigned char>(byte >= 32 ? byte : '?');
  }
}

void FillReceived(TerminalCharset& charset, Converter& fromSet) {
  for (int byte = 0; byte < 256; ++byte) {
    const char in = static_cast<char>(byte);
    const int length = fromSet.Convert(&in, 1, charset.Utf8OfByte[byte], 4);
    charset.Utf8Length[byte] = static_cast<unsigned char>(length > 0 ? length : 0);
  }
}

}  // namespace

TerminalCharset MakeTerminalCharset(const char* name, const char32_t (&glyphs)[256]) {
  TerminalCharset charset;
  if (name == nullptr) return charset;
  Converter toSet(name, "UTF-8");
  Converter fromSet("UTF-8", name);
  // A letter of several bytes (UTF-8 itself among such sets) does not count as held.
  if (!toSet.Usable() || !fromSet.Usable() || !HoldsCzechLetters(toSet)) return charset;
  charset.Utf8 = false;
  FillGlyphs(charset, toSet, glyphs);
  FillReceived(charset, fromSet);
  return charset;
}

// The user's locale is taken for a moment and the program's own given back: glibc's
// newlocale, which would leave it alone, loses its search path when LOCPATH is set.
TerminalCharset LocaleTerminalCharset(const char32_t (&glyphs)[256]) {
  const char* own = setlocale(LC_CTYPE, nullptr);
  const std::string saved = own != nullptr ? own : "C";
  if (setlocale(LC_CTYPE, "") == nullptr) return TerminalCharset{};
  const std::string name = nl_langinfo(CODESET);
  setlocale(LC_CTYPE, saved.c_str());
  return MakeTerminalCharset(name.c_str(), glyphs);
}

std::string TextInCharset(const TerminalCharset& charset, std::string_view utf8) {
  if (charset.Utf8) return std::string(utf8);
  std::string text;
  for (const char c : Cp852(utf8)) {
    const auto character = static_cast<unsigned char>(c);
    // The glyph table has no byte below 32: it holds what the screen draws there.
    text += static_cast<char>(character < 32 ? character : charset.ByteOfGlyph[character]);
  }
  return text;
}
