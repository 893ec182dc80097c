#include "shell/start_screen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "numbers/run_time_error.h"
#include "platform/console.h"
#include "platform/files.h"
#include "testing/scripted_console.h"
#include "testing/test_support.h"

namespace {

class StartScreenTest : public testing::Test {
 protected:
  void SetUp() override { SetUpScriptedConsole(); }
  void TearDown() override {
    if (ScratchFile.Descriptor >= 0) CloseRecordFile(ScratchFile);
    if (ReportFile.Descriptor >= 0) CloseTextFile(ReportFile);
  }
  static void Put(const char* name, const std::string& contents) {
    std::ofstream(name, std::ios::binary) << contents;
  }
  // A file that is not there reads as "<absent>", so that it is told from an empty one.
  static std::string Contents(const char* name) {
    if (!std::ifstream(name, std::ios::binary)) return "<absent>";
    return FileContents(name);
  }
  WorkingDirectory Directory{"/tmp/kombinace-start-XXXXXX"};
};

// A whole record left over in "primar" and a page in "hodnoty.html".
const std::string LeftRecord(32, '\x11');
const std::string LeftPage = "<html>old</html>";

TEST_F(StartScreenTest, WorkingFilesInTheFourStartingSituations) {
  const struct {
    bool ScratchPresent;
    bool ReportPresent;
    std::string ScratchAfter;
    std::string ReportAfter;
  } cases[] = {
      {true, true, LeftRecord, LeftPage},  // both kept as found
      {false, true, "", ""},               // the previous report is gone
      {true, false, "", ""},
      {false, false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ScratchPresent << c.ReportPresent);
    unlink(ScratchFileName);
    unlink(ReportFileName);
    if (c.ScratchPresent) Put(ScratchFileName, LeftRecord);
    if (c.ReportPresent) Put(ReportFileName, LeftPage);
    SetUpScriptedConsole();
    QueueKeyBytes(" ");
    ShowStartScreen();
    EXPECT_EQ(Contents(ScratchFileName), c.ScratchAfter);
    EXPECT_EQ(Contents(ReportFileName), c.ReportAfter);
    // Both are open for the first pass; the scratch file at its first record.
    EXPECT_GE(ScratchFile.Descriptor, 0);
    EXPECT_GE(ReportFile.Descriptor, 0);
    EXPECT_EQ(ScratchFile.Position, 0);
    CloseRecordFile(ScratchFile);
    CloseTextFile(ReportFile);
  }
}

TEST_F(StartScreenTest, ScreenBannerCreditsAndBlinkingPrompt) {
  QueueKeyBytes("x");
  ShowStartScreen();
  EXPECT_EQ(Trimmed(ScreenRowText(1)), " Lomary  a  Zorbiky  verze 2.2");
  const struct {
    int FirstColumn;
    int Colour;
  } banner[] = {{1, LightBlue}, {9, LightGrey}, {12, LightGreen}, {21, LightGrey}};
  for (const auto& piece : banner)
    EXPECT_EQ(Screen.Cells[0][piece.FirstColumn - 1].Colour, piece.Colour);
  EXPECT_EQ(Screen.Cells[0][8].Colour, LightGrey);
  // Each credit line is 29 characters; the rest of the row is blank.
  EXPECT_EQ(ScreenRowText(2), "   tvořeno v prosinci 2009" + std::string(54, ' '));
  EXPECT_EQ(ScreenRowText(3), "   zkompilováno 25.12.2009" + std::string(54, ' '));
  EXPECT_EQ(ScreenRowText(4), "    made by Zbrindl" + std::string(61, ' '));
  for (int row = 2; row <= 4; ++row) EXPECT_EQ(Screen.Cells[row - 1][3].Colour, DarkGrey);
  EXPECT_EQ(Trimmed(ScreenRowText(5)), "");
  EXPECT_EQ(ScreenRowText(6), " stiskni libovlnou klávesu" + std::string(54, ' '));
  EXPECT_TRUE(Screen.Cells[5][29].Blink);  // the prompt's last blank is written blinking
  EXPECT_EQ(Screen.Cells[5][1].Colour, White);
  EXPECT_TRUE(Screen.Cells[5][1].Blink);
  EXPECT_EQ(Screen.CursorRow, 7);
  EXPECT_EQ(Screen.CursorColumn, 1);
  EXPECT_EQ(Screen.TextColour, LightGrey);
}

TEST_F(StartScreenTest, RisingSignalOf300Milliseconds) {
  QueueKeyBytes("\r");
  ShowStartScreen();
  EXPECT_EQ(TonesHeard(), "440 Hz, 100 ms, 600 Hz, 100 ms, 800 Hz, 100 ms, off");
}

// A function key continues too; its key code never reaches the next line read.
TEST_F(StartScreenTest, AnyKeyContinuesAndAFunctionKeysCodeIsDropped) {
  QueueKeyBytes(
      "\x1b[15~"
      "12k\r");  // F5
  ShowStartScreen();
  EXPECT_EQ(ReadInputLine(), "12k");
}

// "Runtime error 005 at " and the start screen's own place.
std::string StartScreenReportsError5() {
  return "^Runtime error 005 at " + SourceFileNumberText("shell/start_screen.cc") +
         ":[0-9A-F]{4}\\.\n$";
}

// A name held by a directory or a FIFO is no file left by an earlier run: both are
// created, and that creation stops the program, without waiting on the FIFO, whether
// the other file was there or not.
TEST_F(StartScreenTest, DirectoryOrFifoInPlaceOfAWorkingFileStopsWith5) {
  const struct {
    const char* Name;
    bool IsFifo;
    bool OtherPresent;
  } cases[] = {
      {ScratchFileName, false, false}, {ReportFileName, false, false},
      {ReportFileName, false, true},  // taken for an opened page before
      {ScratchFileName, true, true},   {ReportFileName, true, true},
      {ReportFileName, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Name << (c.IsFifo ? " FIFO" : " directory")
                                    << (c.OtherPresent ? ", the other present" : ""));
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          alarm(60);  // a FIFO that blocked the opening would hold the child for good
          const char* other = c.Name == ScratchFileName ? ReportFileName : ScratchFileName;
          if (c.OtherPresent) Put(other, c.Name == ScratchFileName ? LeftPage : LeftRecord);
          if (c.IsFifo ? mkfifo(c.Name, 0666) != 0 : mkdir(c.Name, 0777) != 0) std::abort();
          QueueKeyBytes(" ");
          ShowStartScreen();
        },
        testing::ExitedWithCode(5), StartScreenReportsError5());
    std::filesystem::remove_all(ScratchFileName);
    std::filesystem::remove_all(ReportFileName);
  }
}

// What may stand under "hodnoty.html" and refuse a start: made in the directory,
// false where the system cannot make it.
enum class ReportHolder { Directory, SymbolicLink, HardLink };

bool MakeInPlaceOfTheReport(ReportHolder holder) {
  switch (holder) {
    case ReportHolder::Directory:
      return mkdir(ReportFileName, 0777) == 0;
    case ReportHolder::SymbolicLink:
      return symlink("elsewhere", ReportFileName) == 0;
    case ReportHolder::HardLink:
      std::ofstream("elsewhere", std::ios::binary) << LeftPage;
      return link("elsewhere", ReportFileName) == 0;
  }
  return false;
}

const char* ScratchFileState() {
  if (!std::ifstream(ScratchFileName, std::ios::binary)) return "absent";
  return FileContents(ScratchFileName) == LeftRecord ? "as left" : "changed";
}

// A start refused because "hodnoty.html" is no file of the program's leaves the folder
// as it found it: a "primar" it made is erased again, one left by a stopped run keeps
// its record.  The child says what "primar" is as it stops.
TEST_F(StartScreenTest, ARefusedStartLeavesTheFolderAsFound) {
  for (ReportHolder holder :
       {ReportHolder::Directory, ReportHolder::SymbolicLink, ReportHolder::HardLink}) {
    if (!MakeInPlaceOfTheReport(holder)) continue;
    std::filesystem::remove_all(ReportFileName);
    for (bool scratchPresent : {false, true}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(holder) << " " << scratchPresent);
      EXPECT_EXIT(
          {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            if (scratchPresent) Put(ScratchFileName, LeftRecord);
            if (!MakeInPlaceOfTheReport(holder)) std::abort();
            SetBeforeRunTimeErrorReport([] {
              std::printf("primar: %s\n", ScratchFileState());
              std::fflush(stdout);
            });
            QueueKeyBytes(" ");
            ShowStartScreen();
          },
          testing::ExitedWithCode(5),
          std::string("^primar: ") + (scratchPresent ? "as left" : "absent") +
              "\nRuntime error 005");
      for (const char* name : {ScratchFileName, ReportFileName, "elsewhere"})
        std::filesystem::remove_all(name);
    }
  }
}

// A second copy started where this one runs: the death test's child, which shares no
// open file with the first, stops at its start screen with 5.
void ExpectSecondCopyStopsWith5() {
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        CloseRecordFile(ScratchFile);
        CloseTextFile(ReportFile);
        QueueKeyBytes(" ");
        ShowStartScreen();
      },
      testing::ExitedWithCode(5), StartScreenReportsError5());
}

// A second copy in a directory where a copy runs stops before it changes anything; the
// first keeps its claim.
TEST_F(StartScreenTest, SecondCopyInTheSameDirectoryStopsWith5) {
  QueueKeyBytes(" ");
  ShowStartScreen();
  Put(ScratchFileName, LeftRecord);
  unlink(ReportFileName);
  ExpectSecondCopyStopsWith5();
  EXPECT_EQ(Contents(ScratchFileName), LeftRecord);
  EXPECT_EQ(Contents(ReportFileName), "<absent>");
  // The claim is the first copy's own: it may start its screen there.
  QueueKeyBytes(" ");
  ShowStartScreen();
  EXPECT_EQ(Contents(ScratchFileName), "");
}

#if !defined(_WIN32) && !defined(__wasi__)  // the Unix claim; elsewhere none or the folder
// Anyone who may read "primar" may lock it for reading, which refuses the write lock of
// the claim; that keeps no copy out: a reader is no copy of the program.
TEST_F(StartScreenTest, AReadersLockKeepsNoCopyOut) {
  Put(ScratchFileName, LeftRecord);
  Put(ReportFileName, LeftPage);
  const int reader = open(ScratchFileName, O_RDONLY);
  ASSERT_GE(reader, 0);
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(reader, F_OFD_SETLK, &lock), 0);
  QueueKeyBytes(" ");
  ShowStartScreen();
  EXPECT_EQ(Contents(ScratchFileName), LeftRecord);
  close(reader);
}
#endif

// The claim moves with the scratch file: one that a pass made anew, after the first
// was removed, is the first copy's, and a second copy is kept out of it too.
TEST_F(StartScreenTest, TheClaimFollowsAScratchFileMadeAnew) {
  QueueKeyBytes(" ");
  ShowStartScreen();
  unlink(ScratchFileName);
  CreateRecordFile(ScratchFile);
  Put(ScratchFileName, LeftRecord);
  ExpectSecondCopyStopsWith5();
  EXPECT_EQ(Contents(ScratchFileName), LeftRecord);
}

}  // namespace
