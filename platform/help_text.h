// What the help (kombinace --help) says that differs from one system to another: where
// the picture of the connection schemes comes from, how to give the screen the dark
// background that the program's colours are chosen for, and where the guide is.  Each
// system's text is in its own folder: posix/ (which the browser build shares) and windows/.
#pragma once

#include <string_view>

// Whole lines of UTF-8, each ended by "\n": at most SystemHelpLines of them, none
// wider than 80 columns, so that the help and the prompt after it fit 25 rows.
extern const std::string_view SystemHelp;
inline constexpr int SystemHelpLines = 4;
