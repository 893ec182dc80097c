// The report stage: reads the scratch file back once per connection scheme and writes
// the page "hodnoty.html" with one section per scheme, permuted repeats left out.
//
// What a caller may rely on: when WriteReport returns, both working files are closed
// and the page on disk is complete (an empty result ends it after the notes and the
// table head).  Every line of the page ends in CR LF but the last, and the page is
// ASCII.  Rows 8 and 9 of the console show the stage's messages and progress.
#pragma once

#include <string_view>

// The address of the page's contact link.
inline constexpr std::string_view ContactAddress = "autor@example.com";

// REQUIRES: both working files bound to their names, ScratchFile closed and holding
// this pass's records, the value entry's globals set for this pass.
void WriteReport();
