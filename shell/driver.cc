/*
 * Runs entry, search and report in turn, with ScratchFile handed from the search to the report,
 * and asks after each pass whether to end.
 */
#include "shell/driver.h"

#include "entry/value_entry.h"
#include "platform/code_page.h"
#include "platform/console.h"
#include "report/report_page.h"
#include "search/generator.h"
#include "shell/start_screen.h"

namespace {

// The five blanks cover the report's last progress figure.
bool UserChoosesToEnd() {
  SetTextColour(Brown);
  WriteBlanks(5);
  WriteLineEnd();
  WriteText(Cp852("stiskem K program ukončíte"));
  WriteLineEnd();
  return UpperCaseAscii(ReadSingleKey()) == 'K';
}

}  // namespace

void RunPasses() {
  do {
    const Entry entry = ReadValueAndUnit();
    GenerateCombinations(entry, ScratchFile);
    // As an argument, the colour is chosen after the search and before WriteReport starts.
    WriteReport(entry, ChooseBackgroundColour(), ScratchFile, ReportFile);
  } while (!UserChoosesToEnd());
}

void EndProgram() {
  EraseFile(ScratchFile);
  RestoreConsole();
}
