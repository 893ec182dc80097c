#include "numbers/run_time_error.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Numbers of the source files, for the first half of a place: the high byte is the
// module (1 shell, 2 numbers, 3 entry, 4 search, 5 report), the low byte the file.
struct SourceFileNumber {
  std::string_view Path;
  std::uint16_t Number;
};
constexpr SourceFileNumber SourceFiles[] = {
    {"shell/console.cc", 0x0101},   {"shell/terminal.cc", 0x0102},
    {"shell/files.cc", 0x0103},     {"shell/start_screen.cc", 0x0104},
    {"shell/driver.cc", 0x0105},    {"shell/main.cc", 0x0106},
    {"shell/keys.cc", 0x0107},      {"shell/line_editor.cc", 0x0108},
    {"shell/tone.cc", 0x0109},      {"shell/files_windows.cc", 0x010A},
    {"numbers/real6.cc", 0x0201},
    {"numbers/number_text.cc", 0x0202}, {"numbers/checked_integer.cc", 0x0203},
    {"numbers/checked_integer.h", 0x0204}, {"numbers/numeric_environment.cc", 0x0205},
    {"entry/value_entry.cc", 0x0301}, {"entry/band.cc", 0x0302},
    {"search/e12_series.cc", 0x0401}, {"search/combination_record.cc", 0x0402},
    {"search/generator.cc", 0x0403}, {"report/report_page.cc", 0x0501},
    {"report/result_rows.cc", 0x0502}, {"report/duplicates.cc", 0x0503},
};
constexpr std::uint16_t UnknownSourceFile = 0xFFFF;

BeforeRunTimeErrorReport PendingStep = nullptr;

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

ErrorPlace PlaceOf(const std::source_location& where) {
  const std::string_view path = where.file_name();
  std::uint16_t number = UnknownSourceFile;
  for (const SourceFileNumber& file : SourceFiles)
    if (EndsWith(path, file.Path)) number = file.Number;
  return {number, static_cast<std::uint16_t>(where.line())};
}

void FormatRunTimeError(int errorNumber, ErrorPlace place, char (&text)[40]) {
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", errorNumber % 1000,
                place.High, place.Low);
}

void SetBeforeRunTimeErrorReport(BeforeRunTimeErrorReport step) { PendingStep = step; }

void RunTimeErrorReportAt(int errorNumber, ErrorPlace place) {
  // A failure inside the step itself must not loop back here.
  BeforeRunTimeErrorReport step = PendingStep;
  PendingStep = nullptr;
  if (step != nullptr) step();
  char text[40];
  FormatRunTimeError(errorNumber, place, text);
  std::fflush(stdout);
  std::string_view line = text;
  // The line is short; the Windows C library counts its bytes in an unsigned int.
  (void)!write(STDOUT_FILENO, line.data(), static_cast<unsigned>(line.size()));
  (void)!write(STDOUT_FILENO, "\n", 1);
  _exit(errorNumber);
}

void RunTimeErrorReport(int errorNumber, std::source_location where) {
  RunTimeErrorReportAt(errorNumber, PlaceOf(where));
}
