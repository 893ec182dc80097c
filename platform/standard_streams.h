// Text for standard output and standard error, given in UTF-8 and written as the
// user's terminal shows it: in the terminal's character set where the console's is not
// UTF-8 (the locale's on Unix, terminal_charset.h; the console's own on Windows), as
// UTF-8 to a file or a pipe.  For the few lines the program writes outside its screen.
#pragma once

#include <string_view>

// Each returns false when the text could not be written whole.
bool WriteStandardOutput(std::string_view utf8);
bool WriteStandardError(std::string_view utf8);
