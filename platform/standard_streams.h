// Text for standard output and standard error, given in UTF-8 and written as the
// user's terminal shows it.  On Unix that is the character set the screen speaks (the
// locale's where the screen follows it, terminal_charset.h), to the terminal and to a
// pipe or a file alike; on Windows the console's own characters, and UTF-8 to a file
// or a pipe.  For the few lines the program writes outside its screen.
#pragma once

#include <string_view>

// Each returns false when the text could not be written whole.
bool WriteStandardOutput(std::string_view utf8);
bool WriteStandardError(std::string_view utf8);
