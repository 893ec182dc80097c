/*
 * Ends the program on a failed check: the registered step runs first, then the report line goes
 * straight to the descriptor, so both hooks must be set before a failure to have effect.
 */
#include "numbers/run_time_error.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

BeforeRunTimeErrorReport PendingStep = nullptr;
CodePlaceFinder FindCodePlace = nullptr;

}  // namespace

void FormatRunTimeError(int errorNumber, ErrorPlace place, char (&text)[40]) {
  // The remainder keeps the number to three digits, so the line always fits in text.
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", errorNumber % 1000,
                place.High, place.Low);
}

void SetBeforeRunTimeErrorReport(BeforeRunTimeErrorReport step) { PendingStep = step; }

void SetCodePlaceFinder(CodePlaceFinder finder) { FindCodePlace = finder; }

ErrorPlace PlaceOfCode(const void* address) {
  if (FindCodePlace != nullptr) return FindCodePlace(address);
  const auto offset = reinterpret_cast<std::uintptr_t>(address);
  // Address 0x12345678 gives 1234:5678; bits above the low 32 are dropped.
  return {static_cast<std::uint16_t>(offset >> 16), static_cast<std::uint16_t>(offset)};
}

void RunTimeErrorReportAt(int errorNumber, ErrorPlace place) {
  // A failure inside the step itself must not loop back here.
  BeforeRunTimeErrorReport step = PendingStep;
  PendingStep = nullptr;
  if (step != nullptr) step();
  char text[40];
  FormatRunTimeError(errorNumber, place, text);
  // Buffered stdio text must go out now: write bypasses that buffer and _exit never flushes it.
  std::fflush(stdout);
  std::string_view line = text;
  // The line is short; the Windows C library counts its bytes in an unsigned int.
  (void)!write(STDOUT_FILENO, line.data(), static_cast<unsigned>(line.size()));
  (void)!write(STDOUT_FILENO, "\n", 1);
  _exit(errorNumber);
}

void RunTimeErrorReport(int errorNumber, SourcePlace where) {
  RunTimeErrorReportAt(errorNumber, where.Place);
}
