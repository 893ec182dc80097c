#include "platform/standard_streams.h"

#include <unistd.h>

#include <string>

#include "platform/code_page.h"
#include "platform/posix/terminal_charset.h"

namespace {

// In the set the screen speaks, whether the text goes to the terminal or through a
// pipe or a file to one (less, a saved help): the locale's, where the screen follows it.
std::string AsTerminalShows(std::string_view utf8) {
  char32_t glyphs[256];
  for (int c = 0; c < 256; ++c) glyphs[c] = CodePointOfCp852(static_cast<unsigned char>(c));
  return TextInCharset(LocaleTerminalCharset(glyphs), utf8);
}

bool WriteWhole(int descriptor, std::string_view utf8) {
  const std::string text = AsTerminalShows(utf8);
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
