// The one way the program stops on a failed check.  RunTimeErrorReport lets the
// console write out what it still holds (and give the terminal back), then writes
//   Runtime error NNN at LLLL:LLLL.
// and a line end to standard output, and ends the program with exit code NNN.
// Nothing else is cleaned up: working files stay as they are.
//
// The place LLLL:LLLL is, for a failed check, the number of the source file and the
// line in it, both in hexadecimal: 0503:003D is line 61 of file 0503.  The numbers are
// the table of numbers/source_file_numbers.h, and SourcePlace looks them up while the
// program is compiled: a source of the program that makes a check but has no number
// there does not compile.  For a floating-point trap it is the offset of the faulting
// instruction in the program, high and low halves: `addr2line -e kombinace 0x...`.
#pragma once

#include <cstdint>
#include <source_location>
#include <string_view>

#include "numbers/source_file_numbers.h"

enum ErrorNumber : int {
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  DiskReadError = 100,   // a record read that returns less than a whole record
  DiskWriteError = 101,  // a write that stores less than it was given
  FileNotOpen = 103,
  DivisionByZero = 200,
  RangeCheckError = 201,
  StackOverflow = 202,  // named with the others; the program has no recursion and never meets it
  FloatingPointOverflow = 205,
  InvalidFloatingPointOperation = 207,
  ArithmeticOverflow = 215,
};

struct ErrorPlace {
  std::uint16_t High;
  std::uint16_t Low;
};

inline constexpr std::uint16_t UnknownSourceFile = 0xFFFF;

// The number of the program's source file at path ("platform/files.cc", or a longer path
// ending in it after a "/"); UnknownSourceFile for a file that has none, a test's.
constexpr std::uint16_t SourceFileNumber(std::string_view path) {
  for (const SourceFileEntry& file : SourceFileNumbers)
    if (path == file.Path ||
        (path.ends_with(file.Path) && path[path.size() - file.Path.size() - 1] == '/'))
      return file.Number;
  return UnknownSourceFile;
}
// The place at `where`: the source file's number (or UnknownSourceFile) and the line.
constexpr ErrorPlace PlaceOf(const std::source_location& where) {
  return {SourceFileNumber(where.file_name()), static_cast<std::uint16_t>(where.line())};
}

// Not constexpr, and never defined: a source of the program that makes a check without
// a number in numbers/source_file_numbers.h fails to compile here.
void SourceFileHasNoNumberInSourceFileNumbersH();

// The program's sources are the files of its six folders, as the build names them
// (relative to the tree); the tests there and every other folder have no number.
consteval bool IsProgramSource(std::string_view path) {
  if (path.ends_with("_test.cc")) return false;
  for (std::string_view folder :
       {"platform/", "numbers/", "entry/", "search/", "report/", "shell/"})
    if (path.starts_with(folder)) return true;
  return false;
}

consteval std::uint16_t RequiredSourceFileNumber(std::string_view path) {
  const std::uint16_t number = SourceFileNumber(path);
  if (number == UnknownSourceFile && IsProgramSource(path))
    SourceFileHasNoNumberInSourceFileNumbersH();
  return number;
}

// The place of a check, worked out where the program is compiled.  As a default
// argument, `SourcePlace where = {}`, it is the caller's: the source file's number and
// the line of the call.
class SourcePlace {
 public:
  consteval SourcePlace(std::source_location where = std::source_location::current())
      : Place{RequiredSourceFileNumber(where.file_name()),
              static_cast<std::uint16_t>(where.line())} {}
  ErrorPlace Place;
};

[[noreturn]] void RunTimeErrorReport(int errorNumber, SourcePlace where = {});
[[noreturn]] void RunTimeErrorReportAt(int errorNumber, ErrorPlace place);

// The text of the report line without its line end, e.g. "Runtime error 005 at 0101:00A3.".
void FormatRunTimeError(int errorNumber, ErrorPlace place, char (&text)[40]);

// The place of the instruction at address, for a fault found in the arithmetic: its
// offset in the program, as for a trap.  How the offset is found is the machine's, and
// the numeric environment sets it up (platform/numeric_environment.h); until then the
// address itself stands.
using CodePlaceFinder = ErrorPlace (*)(const void* address);
void SetCodePlaceFinder(CodePlaceFinder finder);
ErrorPlace PlaceOfCode(const void* address);

// The console registers here what must happen before the report line is written:
// its pending output goes out and the terminal is given back.  May be null.
using BeforeRunTimeErrorReport = void (*)();
void SetBeforeRunTimeErrorReport(BeforeRunTimeErrorReport step);
