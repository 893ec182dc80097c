#include "shell/driver.h"

#include <gtest/gtest.h>

#include <string>

#include "entry/value_entry.h"
#include "platform/console.h"
#include "platform/files.h"
#include "report/report_page.h"
#include "search/generator.h"
#include "shell/start_screen.h"
#include "testing/memory_files.h"
#include "testing/scripted_console.h"
#include "testing/working_directory.h"

namespace {

// Whole passes on the scripted console, in a folder in memory, from the start screen on.
class DriverTest : public testing::Test {
 protected:
  void SetUp() override { SetUpScriptedConsole(); }
  std::string Page() const { return Files.Bytes(ReportFileName); }
  void Run(const std::string& keys) {
    QueueKeyBytes(" " + keys);  // the start screen's key first
    ShowStartScreen();
    RunPasses();
    EndProgram();
  }
  MemoryFiles Files;
};

TEST_F(DriverTest, KEndsAfterAPassAndErasesTheScratchFile) {
  Run("5\rK");
  EXPECT_TRUE(Files.Exists(ReportFileName));
  EXPECT_FALSE(Files.Exists(ScratchFileName));
  EXPECT_NE(Page().find("REZISTORU 5.0 Ohmu"), std::string::npos);
  EXPECT_EQ(Page().substr(Page().size() - 32), "</td></tr></table></body></html>");
  EXPECT_FALSE(ScriptedKeysLeft());
}

TEST_F(DriverTest, ClosingPromptInBrownOnRows9And10AfterResults) {
  Run("5\rk");
  EXPECT_EQ(ScreenRowText(9).substr(0, 5), "     ");
  EXPECT_EQ(Screen.Cells[8][0].Colour, Brown);
  EXPECT_EQ(Trimmed(ScreenRowText(10)), "stiskem K program ukončíte");
  EXPECT_EQ(Screen.Cells[9][0].Colour, Brown);
  EXPECT_EQ(Screen.CursorRow, 11);
  EXPECT_EQ(Screen.CursorColumn, 1);
}

TEST_F(DriverTest, ClosingPromptOnRows10And11AfterNothingFound) {
  Run("10000M\rk");  // an empty decade range: nothing is found
  EXPECT_EQ(Trimmed(ScreenRowText(11)), "stiskem K program ukončíte");
  EXPECT_EQ(Screen.CursorRow, 12);
}

// Any key but K starts another pass, function and arrow keys too, and their key codes
// never reach the next entry.  Only the last pass's page is left.
TEST_F(DriverTest, OtherKeysStartTheNextPass) {
  // clang-format off
  Run("5\r" "\r" "12 kOhm\r" "\x1bOP" "0.55\r" "\x1b[A" "1p\r" " " "2.2\r" "7" "3.3\r"
      "\xc3\xa1" "47\r" "K");
  // clang-format on
  EXPECT_FALSE(ScriptedKeysLeft());
  // The last entry's two characters give the tolerance 1/2.
  EXPECT_NE(Page().find("<table><tr><td> + 0.5000 %"), std::string::npos);
  EXPECT_NE(Page().find("REZISTORU 47.0 Ohmu"), std::string::npos);
  EXPECT_EQ(Page().find("12000"), std::string::npos);
  EXPECT_FALSE(Files.Exists(ScratchFileName));
}

TEST_F(DriverTest, ScratchFileRemovedWhileWaitingStopsWith2) {
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        QueueKeyBytes(" 5\r");
        ShowStartScreen();
        // Run the pass loop by hand up to the prompt, then take the file away.
        const Entry entry = ReadValueAndUnit();
        GenerateCombinations(entry, ScratchFile);
        WriteReport(entry, ChooseBackgroundColour(), ScratchFile, ReportFile);
        Files.Remove(ScratchFileName);
        EndProgram();
      },
      testing::ExitedWithCode(2),
      "Runtime error 002 at " + SourceFileNumberText("shell/driver.cc") + ":[0-9A-F]{4}\\.");
}

}  // namespace
