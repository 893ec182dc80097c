// kombinace: how to make a required resistance or capacitance out of E12 parts.
#include "platform/console.h"
#include "platform/files.h"
#include "platform/numeric_environment.h"
#include "shell/command_line.h"
#include "shell/driver.h"
#include "shell/start_screen.h"

int main(int argumentCount, char** arguments) {
  const CommandLine line = ReadCommandLine(argumentCount, arguments);
  if (line.Request != CommandLineRequest::Run) return AnswerCommandLine(line);
  SetUpNumericEnvironment();
  SetUpConsole();
  SetUpFiles();
  ShowStartScreen();
  RunPasses();
  EndProgram();
  return 0;
}
