#include "shell/start_screen.h"

#include "platform/code_page.h"
#include "platform/console.h"
#include "platform/files.h"
#include "search/combination_record.h"

namespace {

void WriteBanner() {
  const struct {
    const char* Text;
    int Colour;
  } pieces[] = {{" Lomary ", LightBlue},
                {" a ", LightGrey},
                {" Zorbiky ", LightGreen},
                {" verze 2.2", LightGrey}};
  for (const auto& piece : pieces) {
    SetTextColour(piece.Colour);
    WriteText(piece.Text);
  }
  WriteLineEnd();
}

void WriteCredits() {
  SetTextColour(DarkGrey);
  for (const char* line : {"   tvořeno v prosinci 2009   ", "   zkompilováno 25.12.2009   ",
                           "    made by Zbrindl          "}) {
    WriteText(Cp852(line));
    WriteLineEnd();
  }
}

void SoundRisingSignal() {
  for (int hertz : {440, 600, 800}) {
    StartTone(hertz);
    WaitMilliseconds(100);
  }
  StopTone();
}

// Both files are kept as found only when both open; a failed opening is no error.  A
// second copy in the same directory would mix its records into the first one's, so it
// stops before it changes either file.  A start that cannot have both files leaves the
// folder as it found it.
void OpenWorkingFiles() {
  BindRecordFile(ScratchFile, ScratchFileName, CombinationRecordSize);
  BindTextFile(ReportFile, ReportFileName);
  ReserveForThisCopy(ScratchFile);
  const bool scratchOpened = TryOpenRecordFile(ScratchFile) == 0;
  const bool reportOpened = TryOpenTextFileForReading(ReportFile) == 0;
  if (scratchOpened && reportOpened) return;
  CreateRecordAndTextFile(ScratchFile, ReportFile);
}

}  // namespace

void ShowStartScreen() {
  ClearScreen();
  WriteBanner();
  WriteCredits();
  SoundRisingSignal();
  OpenWorkingFiles();
  SetTextColour(White | BlinkBit);
  WriteLineEnd();
  WriteText(Cp852(" stiskni libovlnou klávesu    "));
  WriteLineEnd();
  ReadSingleKey();
  SetTextColour(LightGrey);
}

RecordFile ScratchFile;
TextFile ReportFile;
