/*
 * Checks the command line in two steps: first how argument lists are classified, then what is
 * written for them and with which exit code. Both tests build their input with Read, which stands
 * in for the argument array of main.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Puts the program's name at index 0, because ReadCommandLine looks for the first real argument at
// index 1. The vector is gone on return, but Refused stays valid: it views the string literals,
// not the vector's pointers.
CommandLine Read(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "kombinace");
  return ReadCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

TEST(CommandLine, OnlyHelpAndVersionAreTakenAndOnlyAlone) {
  const struct {
    std::vector<const char*> Arguments;
    CommandLineRequest Request;
    const char* Refused;
  } cases[] = {
      {{}, CommandLineRequest::Run, ""},
      {{"--help"}, CommandLineRequest::Help, ""},
      {{"-h"}, CommandLineRequest::Help, ""},
      {{"--version"}, CommandLineRequest::Version, ""},
      {{"-v"}, CommandLineRequest::Refused, "-v"},
      {{"--HELP"}, CommandLineRequest::Refused, "--HELP"},
      {{""}, CommandLineRequest::Refused, ""},
      {{"12 kOhm"}, CommandLineRequest::Refused, "12 kOhm"},
      {{"--help", "now"}, CommandLineRequest::TooMany, "now"},
      {{"--help", "--version"}, CommandLineRequest::TooMany, "--version"},
      {{"--version", "--help", "-h"}, CommandLineRequest::TooMany, "--help"},
      {{"-x", "--help"}, CommandLineRequest::Refused, "-x"},
  };
  // Refused is compared by content, and the printed argument list tells which row failed.
  for (const auto& c : cases) {
    const CommandLine line = Read(c.Arguments);
    EXPECT_EQ(line.Request, c.Request) << testing::PrintToString(c.Arguments);
    EXPECT_EQ(line.Refused, c.Refused) << testing::PrintToString(c.Arguments);
  }
}

TEST(CommandLine, AnswersOnTheirStreamsWithTheirExitCodes) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(AnswerCommandLine(Read({"--version"})), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string("kombinace ") + KOMBINACE_VERSION + "\n");

  // Each capture has to be fetched before the next one starts on the same stream.
  testing::internal::CaptureStdout();
  EXPECT_EQ(AnswerCommandLine(Read({"-h"})), 0);
  const std::string help = testing::internal::GetCapturedStdout();
  // Only key fragments of the help are looked for, so its wording can change without breaking the
  // test.
  for (const char* part :
       {"Použití:", "--version", "12 kOhm", "hodnoty.html", "primar", "navod.md"})
    EXPECT_NE(help.find(part), std::string::npos) << part;

  const struct {
    std::vector<const char*> Arguments;
    const char* Line;
  } refusals[] = {
      {{"-x"}, "kombinace: neznámý argument \"-x\"; nápovědu vypíše kombinace --help\n"},
      {{"--help", "--version"},
       "kombinace: bere jen jeden argument, \"--version\" je navíc; nápovědu vypíše "
       "kombinace --help\n"},
  };
  // The refusals are compared whole, including the quoted argument and the line end, and must come
  // on standard error with code 2.
  for (const auto& refusal : refusals) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(AnswerCommandLine(Read(refusal.Arguments)), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), refusal.Line);
  }
}

}  // namespace
