// The numbers of the program's source files that name the place of a failed check, the
// first half of LLLL:LLLL in a run-time error report (numbers/run_time_error.h); the
// second half is the line.  The high byte is the folder (1 platform, 2 numbers,
// 3 entry, 4 search, 5 report, 6 shell), the low byte the file.  The numbers are the
// same in every build, whatever the build lists and in whatever order.
//
// A source of the program that makes a check (calls anything that takes a SourcePlace
// where = {}) must stand here, or it does not compile: the error names
// SourceFileHasNoNumberInSourceFileNumbersH at the line of the check.  A file that names
// no place (one that only passes its caller's place on, a console backend, a header, a
// test) needs no number.  A file new to the table takes the next number of its folder
// after every number the folder has had (below); a number is never changed nor given
// to another file, so that every place a report has named stays what it was.
#pragma once

#include <cstdint>
#include <string_view>

struct SourceFileEntry {
  std::string_view Path;  // from the top of the tree
  std::uint16_t Number;
};

// clang-format off
inline constexpr SourceFileEntry SourceFileNumbers[] = {
    // platform/: none yet; numbers up to 0x011A have been had, the next is 0x011B.
    // numbers/: up to 0x020C have been had, the next is 0x020D.
    {"numbers/number_text.cc",  0x0202},
    // entry/: the next is 0x0303.
    {"entry/value_entry.cc",    0x0301},
    // search/: the next is 0x0409.
    {"search/e12_series.cc",    0x0401},
    {"search/generator.cc",     0x0403},
    {"search/search_screen.cc", 0x0404},
    // report/: the next is 0x0507.
    {"report/report_page.cc",   0x0501},
    {"report/result_rows.cc",   0x0502},
    {"report/duplicates.cc",    0x0503},
    // shell/: the next is 0x0608.
    {"shell/start_screen.cc",   0x0601},
    {"shell/driver.cc",         0x0602},
};
// clang-format on

// No two files share a number, and none is the number of a file without one.
consteval bool SourceFileNumbersAreDistinct() {
  for (const SourceFileEntry& a : SourceFileNumbers) {
    if (a.Number == 0xFFFF) return false;
    for (const SourceFileEntry& b : SourceFileNumbers)
      if (&a != &b && (a.Number == b.Number || a.Path == b.Path)) return false;
  }
  return true;
}
static_assert(SourceFileNumbersAreDistinct());
