// The report stage: reads the scratch file back once per topology and writes
// the page "hodnoty.html" with one section per topology, permuted repeats left out.
//
// What a caller may rely on: when WriteReport returns, both working files are closed
// and the page on disk is complete (an empty result ends it after the notes and the
// table head).  Every line of the page ends in CR LF but the last, and the page is
// ASCII.  Rows 8 and 9 of the console show the stage's messages and progress.
#pragma once

#include <string_view>

#include "entry/value_entry.h"
#include "platform/files.h"

// The address of the page's contact link.
inline constexpr std::string_view ContactAddress = "autor@example.com";

// Writes the page of `entry` to `page` from the records in `scratch`.  REQUIRES: both
// files bound to their names, `scratch` closed and holding this pass's records.
void WriteReport(const Entry& entry, RecordFile& scratch, TextFile& page);
