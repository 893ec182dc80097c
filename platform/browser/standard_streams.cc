// Standard output and error of the WebAssembly build: the site or node shows them as
// UTF-8, so the text goes out as it is.
#include "platform/standard_streams.h"

#include <unistd.h>

#include <string>

namespace {

bool WriteWhole(int descriptor, std::string_view utf8) {
  std::size_t done = 0;
  while (done < utf8.size()) {
    const ssize_t written = write(descriptor, utf8.data() + done, utf8.size() - done);
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool WriteStandardOutput(std::string_view utf8) { return WriteWhole(STDOUT_FILENO, utf8); }
bool WriteStandardError(std::string_view utf8) { return WriteWhole(STDERR_FILENO, utf8); }
