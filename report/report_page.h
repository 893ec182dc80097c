// The report stage: reads the scratch file back and writes the page "hodnoty.html" with
// one section per topology, permuted repeats left out.
//
// What a caller may rely on: when WriteReport returns, both working files are closed
// and the page on disk is complete (an empty result ends it after the notes and the
// table head).  Every line of the page ends in CR LF but the last, and the page is
// ASCII.  Rows 8 and 9 of the console show the stage's messages and progress.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "entry/value_entry.h"
#include "platform/files.h"

// The address of the page's contact link.
inline constexpr std::string_view ContactAddress = "autor@example.com";

// A pale colour for the results table, six upper-case hexadecimal digits, each of its
// three components from C8 to FF; drawn afresh, seeded from the clock, at every call.
std::string ChooseBackgroundColour();

// The page up to its first section, in one text: the heading, the band table, the notes
// with `recordCount`, the advice and the table head on the background `colour` (six
// hexadecimal digits, written as given).
std::string PageHead(const Entry& entry, std::int32_t recordCount, std::string_view colour);

// Writes the page of `entry` to `page` from the records in `scratch`, its table on
// `colour`.  REQUIRES: both files bound to their names, `scratch` closed and holding this
// pass's records.
// The records are read from the file once, by the duplicate index, and kept for the
// sections, 36 bytes each (the record and its place among its topology's); a file of
// more than MostKeptRecords records (report/duplicates.h) is read again by every
// section instead, so that what is kept never passes 36 MiB.
void WriteReport(const Entry& entry, std::string_view colour, RecordFile& scratch, TextFile& page);
// WriteReport with the records kept only when there are at most `mostKept` of them: the
// same page, screen and failures whatever `mostKept`, so that the tests can hold the
// sections' two ways of reading the records to each other.
void WriteReport(const Entry& entry, std::string_view colour, RecordFile& scratch, TextFile& page,
                 std::size_t mostKept);
