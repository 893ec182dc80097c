#include "shell/start_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>
#if !defined(_WIN32) && !defined(__wasi__)
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "numbers/run_time_error.h"
#include "platform/console.h"
#include "platform/files.h"
#include "testing/memory_files.h"
#include "testing/scripted_console.h"
#include "testing/test_support.h"
#include "testing/working_directory.h"

namespace {

class StartScreenTest : public testing::Test {
 protected:
  void SetUp() override { SetUpScriptedConsole(); }
  void TearDown() override {
    if (ScratchFile.Descriptor >= 0) CloseRecordFile(ScratchFile);
    if (ReportFile.Descriptor >= 0) CloseTextFile(ReportFile);
  }
  void Put(const char* name, const std::string& contents) { Files.Put(name, contents); }
  // A file that is not there reads as "<absent>", so that it is told from an empty one.
  std::string Contents(const char* name) const { return Files.Bytes(name); }
  MemoryFiles Files;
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
    Files.Remove(ScratchFileName);
    Files.Remove(ReportFileName);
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

// What the folder's files went through, then "Runtime error 005 at " and the start
// screen's own place.
std::string StartScreenReportsError5(const std::string& changes) {
  return "^changes: " + changes + "\nRuntime error 005 at " +
         SourceFileNumberText("shell/start_screen.cc") + ":[0-9A-F]{4}\\.\n$";
}

// A name held by a folder or a FIFO is no file left by an earlier run: both are
// created, and that creation stops the program, whether the other file was there or
// not, with the folder as it was: a "primar" made for the start is erased again.
TEST_F(StartScreenTest, FolderOrFifoInPlaceOfAWorkingFileStopsWith5) {
  const struct {
    const char* Name;
    MemoryKind Kind;
    bool OtherPresent;
    const char* Changes;
  } cases[] = {
      {ScratchFileName, MemoryKind::Folder, false, "none"},
      {ReportFileName, MemoryKind::Folder, false, "make primar, erase primar"},
      {ReportFileName, MemoryKind::Folder, true, "none"},  // taken for a page before
      {ScratchFileName, MemoryKind::Fifo, true, "none"},
      {ReportFileName, MemoryKind::Fifo, true, "none"},
      {ReportFileName, MemoryKind::Fifo, false, "make primar, erase primar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Name << (c.Kind == MemoryKind::Fifo ? " FIFO" : " folder")
                                    << (c.OtherPresent ? ", the other present" : ""));
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          const char* other = c.Name == ScratchFileName ? ReportFileName : ScratchFileName;
          if (c.OtherPresent) Put(other, c.Name == ScratchFileName ? LeftPage : LeftRecord);
          Files.Put(c.Name, "", c.Kind);
          SetBeforeRunTimeErrorReport(TellMemoryChanges);
          QueueKeyBytes(" ");
          ShowStartScreen();
        },
        testing::ExitedWithCode(5), StartScreenReportsError5(c.Changes));
  }
}

// What "primar" is in the folder the test watches, for a death test's child to tell.
const MemoryFiles* Watched = nullptr;

void TellScratchFileState() {
  const std::string bytes = Watched->Bytes(ScratchFileName);
  std::printf("primar: %s\n", bytes == "<absent>"   ? "absent"
                              : bytes == LeftRecord ? "as left"
                                                    : "changed");
  std::fflush(stdout);
}

// A start refused because "hodnoty.html" is no file of the program's leaves the folder
// as it found it: a "primar" it made is erased again, one left by a stopped run keeps
// its record.  The child says what "primar" is as it stops.
TEST_F(StartScreenTest, ARefusedStartLeavesTheFolderAsFound) {
  for (MemoryKind holder :
       {MemoryKind::Folder, MemoryKind::SymbolicLink, MemoryKind::SecondHardLink}) {
    for (bool scratchPresent : {false, true}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(holder) << " " << scratchPresent);
      EXPECT_EXIT(
          {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            if (scratchPresent) Put(ScratchFileName, LeftRecord);
            Files.Put(ReportFileName, "", holder);
            Watched = &Files;
            SetBeforeRunTimeErrorReport(TellScratchFileState);
            QueueKeyBytes(" ");
            ShowStartScreen();
          },
          testing::ExitedWithCode(5),
          std::string("^primar: ") + (scratchPresent ? "as left" : "absent") +
              "\nRuntime error 005");
    }
  }
}

// A second copy started where this one runs stops before it changes anything.
TEST_F(StartScreenTest, SecondCopyInTheSameFolderStopsWith5) {
  const struct { bool ReportPresent; } cases[] = {{true}, {false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ReportPresent ? "both files left" : "the page missing");
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          Put(ScratchFileName, LeftRecord);
          if (c.ReportPresent) Put(ReportFileName, LeftPage);
          Files.ClaimForAnotherCopy(ScratchFileName);
          SetBeforeRunTimeErrorReport(TellMemoryChanges);
          QueueKeyBytes(" ");
          ShowStartScreen();
        },
        testing::ExitedWithCode(5), StartScreenReportsError5("none"));
  }
}

// A start stopped once it has made "primar" erases that file again, and only that one:
// another copy that claims it first (a copy started at the same moment), and a
// neighbour who renames a file of his own over it while the page is opened.  The child
// says what "primar" holds as it stops.
TEST_F(StartScreenTest, AStartStoppedAfterMakingPrimarErasesOnlyTheFileItMade) {
  const std::string neighbours = "the neighbour's own";
  const struct {
    const char* What;
    const char* Call;  // the call before which the step comes
    std::function<void(MemoryFiles&)> Step;
    const char* PrimarAfter;
  } cases[] = {
      {"claimed by another copy", "claim primar",
       [](MemoryFiles& files) { files.ClaimForAnotherCopy(ScratchFileName); }, "absent"},
      {"a file renamed over it", "open hodnoty.html",
       [&](MemoryFiles& files) {
         if (files.Exists(ScratchFileName)) files.Replace(ScratchFileName, neighbours);
       },
       "the neighbour's own"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          Files.Put(ReportFileName, "", MemoryKind::Folder);
          Files.BeforeEachCall = [&](const std::string& call) {
            if (call == c.Call) c.Step(Files);
          };
          Watched = &Files;
          SetBeforeRunTimeErrorReport([] {
            const std::string bytes = Watched->Bytes(ScratchFileName);
            std::printf("primar: %s\n", bytes == "<absent>" ? "absent" : bytes.c_str());
            std::fflush(stdout);
          });
          QueueKeyBytes(" ");
          ShowStartScreen();
        },
        testing::ExitedWithCode(5),
        std::string("^primar: ") + c.PrimarAfter + "\nRuntime error 005");
  }
}

// The claim moves with the scratch file: one that a pass made anew, after the first
// was removed, is this copy's.
TEST_F(StartScreenTest, TheClaimFollowsAScratchFileMadeAnew) {
  QueueKeyBytes(" ");
  ShowStartScreen();
  EXPECT_TRUE(Files.ClaimedByThisCopy(ScratchFileName));
  CloseRecordFile(ScratchFile);
  Files.Remove(ScratchFileName);
  CreateRecordFile(ScratchFile);
  EXPECT_TRUE(Files.ClaimedByThisCopy(ScratchFileName));
}

#if !defined(_WIN32) && !defined(__wasi__)  // the Unix claim on the machine's own files
// Anyone who may read "primar" (left readable by others) may lock it for reading, which
// refuses the write lock of the claim.  Were the start to go on without the claim, any
// number of copies would run there side by side: it stops with 5, touching nothing.
TEST(StartScreenOnDiskTest, AReadersLockStopsTheStart) {
  const WorkingDirectory directory("/tmp/kombinace-start-XXXXXX");
  SetUpScriptedConsole();
  std::ofstream(ScratchFileName, std::ios::binary) << LeftRecord;
  std::ofstream(ReportFileName, std::ios::binary) << LeftPage;
  ASSERT_EQ(chmod(ScratchFileName, 0644), 0);
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        const int reader = open(ScratchFileName, O_RDONLY);
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        if (reader < 0 || fcntl(reader, F_OFD_SETLK, &lock) != 0) std::abort();
        QueueKeyBytes(" ");
        ShowStartScreen();
      },
      testing::ExitedWithCode(5),
      "^Runtime error 005 at " + SourceFileNumberText("shell/start_screen.cc"));
  EXPECT_EQ(FileContents(ScratchFileName), LeftRecord);
  EXPECT_EQ(FileContents(ReportFileName), LeftPage);
}
#endif

}  // namespace
