/*
 * Checks the command line in three steps: how arguments are classified, what each answer writes
 * with which exit code, and whether the help fits the screen. The tests build their arguments
 * through Read, and the last two pass the result to AnswerCommandLine while googletest captures
 * the stream. Expected texts are compared whole where they are short; the long help is probed for
 * a few parts and its ending.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/help_text.h"

namespace {

constexpr int TerminalColumns = 80;
// Repeats HelpLines of command_line.cc, which is local to that file, so a change of one needs the
// other changed too.
constexpr int HelpRows = 23;  // a terminal of 25 rows shows the help and the prompt

// Puts the program's name at index 0, as main receives it. The vector is gone on return, but
// Refused views the characters of the string literals and not the vector, so it stays valid.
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
  for (const auto& c : cases) {
    const CommandLine line = Read(c.Arguments);
    EXPECT_EQ(line.Request, c.Request) << testing::PrintToString(c.Arguments);
    // Compares the characters, since Refused is a string_view, and not the pointers.
    EXPECT_EQ(line.Refused, c.Refused) << testing::PrintToString(c.Arguments);
  }
}

TEST(CommandLine, AnswersOnTheirStreamsWithTheirExitCodes) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(AnswerCommandLine(Read({"--version"})), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string("kombinace ") + KOMBINACE_VERSION + "\n");

  testing::internal::CaptureStdout();
  EXPECT_EQ(AnswerCommandLine(Read({"-h"})), 0);
  // Fetching the text also ends the capture, so each answer needs a new one started before it.
  const std::string help = testing::internal::GetCapturedStdout();
  for (const char* part : {"Použití:", "--version", "12 kOhm", "hodnoty.html", "primar"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
  EXPECT_TRUE(help.ends_with(SystemHelp)) << help;

  const struct {
    std::vector<const char*> Arguments;
    const char* Line;
  } refusals[] = {
      {{"-x"}, "kombinace: neznámý argument \"-x\"; nápovědu vypíše kombinace --help\n"},
      {{"--help", "--version"},
       "kombinace: přijímá jen jeden argument, \"--version\" je navíc; nápovědu vypíše "
       "kombinace --help\n"},
  };
  for (const auto& refusal : refusals) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(AnswerCommandLine(Read(refusal.Arguments)), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), refusal.Line);
  }
}

// The help fits a terminal of 80 x 25 whole, the system's own lines within their
// share, on every system the test is built for.
TEST(CommandLine, HelpFitsTheScreen) {
  testing::internal::CaptureStdout();
  ASSERT_EQ(AnswerCommandLine(Read({"--help"})), 0);
  const std::string help = testing::internal::GetCapturedStdout();
  // The system's lines are measured alone as well, because the build-time check in command_line.cc
  // adds the declared SystemHelpLines and does not count SystemHelp itself.
  const struct {
    const char* Name;
    std::string Text;
    int MostLines;
  } texts[] = {
      {"the help", help, HelpRows},
      {"the system's lines", std::string(SystemHelp), SystemHelpLines},
  };
  for (const auto& text : texts) {
    // Only with a closing newline does the count of newlines equal the count of lines.
    ASSERT_TRUE(text.Text.ends_with('\n')) << text.Name;
    EXPECT_LE(std::count(text.Text.begin(), text.Text.end(), '\n'), text.MostLines) << text.Name;
    std::istringstream lines(text.Text);
    for (std::string line; std::getline(lines, line);) {
      // Columns are characters: every UTF-8 byte but a continuation byte starts one.
      const auto columns = std::count_if(line.begin(), line.end(), [](char c) {
        // For example "ž" is the bytes C5 BE: C5 gives C0 and counts, BE gives 80 and does not, so
        // it takes one column.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      });
      EXPECT_LE(columns, TerminalColumns) << text.Name << ": " << line;
    }
  }
}

}  // namespace
