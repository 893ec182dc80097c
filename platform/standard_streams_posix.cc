#include <unistd.h>

#include <string>

#include "platform/code_page.h"
#include "platform/standard_streams.h"
#include "platform/terminal_charset.h"

namespace {

// A terminal in a set other than UTF-8 gets the text in that set; the program's texts
// hold no character beyond code page 852.
std::string AsTerminalShows(int descriptor, std::string_view utf8) {
  if (!isatty(descriptor)) return std::string(utf8);
  char32_t glyphs[256];
  for (int c = 0; c < 256; ++c) glyphs[c] = CodePointOfCp852(static_cast<unsigned char>(c));
  const TerminalCharset charset = LocaleTerminalCharset(glyphs);
  if (charset.Utf8) return std::string(utf8);
  std::string text;
  for (char c : Cp852(utf8))
    text += static_cast<char>(charset.ByteOfGlyph[static_cast<unsigned char>(c)]);
  return text;
}

bool WriteWhole(int descriptor, std::string_view utf8) {
  const std::string text = AsTerminalShows(descriptor, utf8);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(descriptor, text.data() + done, text.size() - done);
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool WriteStandardOutput(std::string_view utf8) { return WriteWhole(STDOUT_FILENO, utf8); }
bool WriteStandardError(std::string_view utf8) { return WriteWhole(STDERR_FILENO, utf8); }
