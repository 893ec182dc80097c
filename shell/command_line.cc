/*
 * Sorts the program's arguments into a request and answers the requests that are not a run.
 * ReadCommandLine only classifies and prints nothing; AnswerCommandLine writes the text and yields
 * the exit code, which main returns before it sets up the console or the files. The two share only
 * the CommandLine value. Its Refused text is a view into the argument strings, so those must live
 * until the answer is written.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <string>

#include "platform/help_text.h"
#include "platform/standard_streams.h"

namespace {

// At most HelpLines lines, so that a terminal of 25 rows shows it whole with the
// prompt; the system's own lines (help_text.h) end it.
constexpr int HelpLines = 23;
constexpr std::string_view HelpText =
    "kombinace: jak složit požadovaný odpor nebo kapacitu ze součástek řady E12\n"
    "\n"
    "Použití:  kombinace             spustí program v terminálu (alespoň 80 × 25)\n"
    "          kombinace --help      vypíše tuto nápovědu (také -h)\n"
    "          kombinace --version   vypíše verzi programu\n"
    "\n"
    "Napište hodnotu s jednotkou a stiskněte Enter, například 12 kOhm, 1.0100n, 0.55\n"
    "nebo 0.15 J.  Součástku a jednotku určuje první písmeno za číslem: p, n, u a m\n"
    "jsou piko-, nano-, mikro- a milifarady kondenzátoru, k a M kiloohmy a megaohmy\n"
    "rezistoru, jiné písmeno nebo žádné znamená ohmy.  Čím víc znaků má číslo\n"
    "(12.000 místo 12), tím užší je povolená odchylka a tím víc dekád se prohledá.\n"
    "Program zkusí každou kombinaci dvou nebo tří součástek v šesti zapojeních\n"
    "a všechny, které se vejdou do povolené odchylky, zapíše do stránky hodnoty.html;\n"
    "přesné shody vyznačí červeně.  Při psaní Backspace smaže znak a Esc celý řádek;\n"
    "po průchodu K program ukončí, jiná klávesa začne další; Ctrl-C ho ukončí hned.\n"
    "\n"
    "Soubory v aktuální složce: primar (pracovní, na konci se smaže) a hodnoty.html\n"
    "(stránka posledního průchodu; start ji vyprázdní, nenajde-li oba soubory, tedy\n"
    "vždy po řádném ukončení).\n";
// The text above has 19 newlines, which leaves SystemHelpLines at most 4 of the 23; a longer help
// stops the build.
static_assert(std::count(HelpText.begin(), HelpText.end(), '\n') + SystemHelpLines <= HelpLines);

}  // namespace

CommandLine ReadCommandLine(int argumentCount, const char* const* arguments) {
  // Covers a count of 0 too, where arguments[1] must not be read.
  if (argumentCount <= 1) return {CommandLineRequest::Run, {}};
  const std::string_view argument = arguments[1];
  const bool help = argument == "--help" || argument == "-h";
  // The first argument is judged before the count: "-x --help" is Refused with "-x", while "--help
  // now" gets past this line and becomes TooMany with "now".
  if (!help && argument != "--version") return {CommandLineRequest::Refused, argument};
  if (argumentCount > 2) return {CommandLineRequest::TooMany, arguments[2]};
  return {help ? CommandLineRequest::Help : CommandLineRequest::Version, {}};
}

int AnswerCommandLine(const CommandLine& line) {
  switch (line.Request) {
    case CommandLineRequest::Help:
      // A write that reports failure turns the exit code from 0 into 1.
      return WriteStandardOutput(std::string(HelpText) + std::string(SystemHelp)) ? 0 : 1;
    case CommandLineRequest::Version:
      return WriteStandardOutput(std::string("kombinace ") + KOMBINACE_VERSION + "\n") ? 0 : 1;
    case CommandLineRequest::TooMany:
      WriteStandardError("kombinace: přijímá jen jeden argument, \"" + std::string(line.Refused) +
                         "\" je navíc; nápovědu vypíše kombinace --help\n");
      return 2;
    // main keeps Run away from this function; Refused goes on to the message below the switch.
    case CommandLineRequest::Run:
    case CommandLineRequest::Refused:
      break;
  }
  WriteStandardError("kombinace: neznámý argument \"" + std::string(line.Refused) +
                     "\"; nápovědu vypíše kombinace --help\n");
  return 2;
}
