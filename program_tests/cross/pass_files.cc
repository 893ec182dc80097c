// Runs whole passes without a terminal, for the comparison of one build of the program
// with another (Windows, ARM64 or the portable arithmetic with the native x86-64 one):
// for each typed entry of the table, the value entry on the scripted console, the
// search and the report, in the numeric environment of the program.  In the current
// folder it leaves, for entry number N (from 1), N.primar and N.html (the working files
// as the pass left them) and N.screen (the console's 25 rows, UTF-8).
//
//   pass_files                 the entries of the table
//   pass_files COUNT SEED      and COUNT more, drawn from SEED (the same on every system)
// Built on every system; never shipped.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "entry/value_entry.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/numeric_environment.h"
#include "report/report_page.h"
#include "search/combination_record.h"
#include "search/generator.h"
#include "shell/start_screen.h"
#include "testing/scripted_console.h"

namespace {

// One colour for every pass, so that the pages of two builds compare whole.
constexpr std::string_view PassColour = "D8E8F8";

// Resistors and capacitors in every unit, 1 to 13 digits, exact powers of ten, values
// at the ends of the E12 table, bounds that equal stored totals ("94"), many trailing
// zeros, and ranges that the clamp empties ("10000M", "1000000m").
const char* const Entries[] = {
    "1",
    "5",
    "12 kOhm",
    "22",
    "0.55",
    "1.0100n",
    "0.15 J",
    "2M2",
    "12 MOhm",
    "12 mOhm",
    "1p",
    "4.7u",
    "33n",
    "100M",
    "10000M",
    "1000000m",
    "0.001",
    "0.01p",
    "10",
    "1000000",
    "0.0001",
    "820k",
    "1.5",
    "6.8 kOhm",
    "15.000",
    "3.3333",
    "47.00000",
    "123456",
    "1.2345678",
    "27.0000000",
    "390.000000k",
    "1.23456789012",
    "1234567890123",
    "0.000000000001p",
    "8.2",
    "99999",
    "56 nF",
    "2.2 uF",
    "94",
    "0.1000000000u",
    "470 Ohm",
    "0.33",
};

// A typed entry drawn at random: 1 to 13 characters of digits with a point or none, a
// nonzero leading digit, and a unit of either kind or none.
std::string RandomEntry(std::mt19937& random) {
  static const char* const units[] = {"",  " Ohm", "k", " kOhm", "M",  " MOhm", "p",
                                      "n", "u",    "m", " J",    "uF", " nF",   "pF"};
  const int length = 1 + static_cast<int>(random() % 13);
  std::string typed(1, static_cast<char>('1' + random() % 9));
  while (static_cast<int>(typed.size()) < length) typed += static_cast<char>('0' + random() % 10);
  if (length > 1 && random() % 3 != 0) typed[1 + random() % (length - 1)] = '.';
  return typed + units[random() % std::size(units)];
}

// With the C library's files rather than streams: WebAssembly's libc++ has no file
// streams.
void WriteScreen(const std::string& name) {
  std::FILE* out = std::fopen(name.c_str(), "wb");
  for (int row = 1; row <= ScreenRows; ++row) {
    std::string text = ScreenRowText(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), out);
  }
  std::fclose(out);
}

void CopyFile(const char* from, const std::string& to) {
  std::FILE* out = std::fopen(to.c_str(), "wb");
  // A file the pass did not leave is copied as an empty one.
  if (std::FILE* in = std::fopen(from, "rb")) {
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
      std::fwrite(buffer, 1, got, out);
    std::fclose(in);
  }
  std::fclose(out);
}

void RunPass(int number, const std::string& typed) {
  SetUpScriptedConsole();
  QueueKeyBytes(typed + "\r");
  const Entry entry = ReadValueAndUnit();
  GenerateCombinations(entry, ScratchFile);
  WriteReport(entry, PassColour, ScratchFile, ReportFile);
  const std::string base = std::to_string(number);
  CopyFile(ScratchFileName, base + ".primar");
  CopyFile(ReportFileName, base + ".html");
  WriteScreen(base + ".screen");
}

}  // namespace

int main(int argc, char** argv) {
  SetUpNumericEnvironment();
  BindRecordFile(ScratchFile, ScratchFileName, CombinationRecordSize);
  BindTextFile(ReportFile, ReportFileName);
  int number = 0;
  for (const char* entry : Entries) RunPass(++number, entry);
  if (argc == 3) {
    std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
    for (int more = std::atoi(argv[1]); more > 0; --more) RunPass(++number, RandomEntry(random));
  }
  std::printf("%d passes\n", number);
  return 0;
}
