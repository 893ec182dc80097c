/*
 * Sorts the program's arguments into a request and answers it with text on a standard stream and
 * an exit code. ReadCommandLine only classifies and prints nothing; its result goes to
 * AnswerCommandLine unless it is Run. Refused is a view into the argument strings, so those must
 * outlive the CommandLine.
 */
#include "shell/command_line.h"

#include <string>

#include "platform/standard_streams.h"

namespace {

// At most 23 lines, so that a terminal of 25 rows shows it whole with the prompt.
constexpr std::string_view HelpText =
    "kombinace: jak složit požadovaný odpor nebo kapacitu ze součástek řady E12\n"
    "\n"
    "Použití:  kombinace             spustí program v tomto terminálu (aspoň 80 × 25)\n"
    "          kombinace --help      vypíše tuto nápovědu (také -h)\n"
    "          kombinace --version   vypíše verzi programu\n"
    "\n"
    "Napište jednu hodnotu s jednotkou a Enter, například 12 kOhm, 1.0100n, 0.55\n"
    "nebo 0.15 J.  První písmeno za číslem určuje součástku a jednotku: p, n, u a m\n"
    "jsou piko-, nano-, mikro- a milifarady kondenzátoru, k a M kiloohmy a megaohmy\n"
    "rezistoru, jiné písmeno nebo žádné ohmy.  Čím víc znaků číslo má (12.000 místo\n"
    "12), tím užší je povolená odchylka a tím víc dekád se prohledá.  Program zkusí\n"
    "každou kombinaci dvou a tří součástek v šesti zapojeních a všechny, které padnou\n"
    "do povolené odchylky, zapíše do stránky hodnoty.html; přesné shody jsou červeně.\n"
    "\n"
    "Soubory v aktuální složce: primar (pracovní, na konci smazán), hodnoty.html\n"
    "(stránka posledního průchodu; start ji vyprázdní, nenajde-li oba, tedy vždy po\n"
    "řádném ukončení) a obrázek zapojeni.bmp (kombinace z balíčku ho sem dá sama).\n"
    "\n"
    "Klávesy: při psaní Backspace smaže znak a Esc celý řádek; po průchodu K program\n"
    "ukončí, jiná klávesa začne další průchod; Ctrl-C program ukončí hned.\n"
    "\n"
    "Návod: man kombinace, /usr/share/doc/kombinace/navod.md.gz, docs/navod.md ve\n"
    "zdrojích, navod.txt v archivu pro Windows.\n";

}  // namespace

CommandLine ReadCommandLine(int argumentCount, const char* const* arguments) {
  // A count of 0 also means Run, so arguments[1] is read only when it exists.
  if (argumentCount <= 1) return {CommandLineRequest::Run, {}};
  const std::string_view argument = arguments[1];
  const bool help = argument == "--help" || argument == "-h";
  // An unknown first argument is reported before surplus ones are counted: "-x --help" is refused
  // for "-x", not for "--help".
  if (!help && argument != "--version") return {CommandLineRequest::Refused, argument};
  // Only the first surplus argument is kept, so "--version --help -h" names "--help".
  if (argumentCount > 2) return {CommandLineRequest::TooMany, arguments[2]};
  return {help ? CommandLineRequest::Help : CommandLineRequest::Version, {}};
}

// Exit code 0 means the answer was written, 1 that writing it failed, and 2 that the arguments
// were refused.
int AnswerCommandLine(const CommandLine& line) {
  switch (line.Request) {
    case CommandLineRequest::Help:
      return WriteStandardOutput(HelpText) ? 0 : 1;
    case CommandLineRequest::Version:
      return WriteStandardOutput(std::string("kombinace ") + KOMBINACE_VERSION + "\n") ? 0 : 1;
    case CommandLineRequest::TooMany:
      WriteStandardError("kombinace: bere jen jeden argument, \"" + std::string(line.Refused) +
                         "\" je navíc; nápovědu vypíše kombinace --help\n");
      return 2;
    // Run shares the refusal's path and would be answered as an unknown argument, so the caller
    // has to start the program itself for Run.
    case CommandLineRequest::Run:
    case CommandLineRequest::Refused:
      break;
  }
  WriteStandardError("kombinace: neznámý argument \"" + std::string(line.Refused) +
                     "\"; nápovědu vypíše kombinace --help\n");
  return 2;
}
