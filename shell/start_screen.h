// The start screen: banner, credits, a short rising signal, the working files bound to
// their names and opened (or created), and a wait for any key.
//
// The working files at start: when both "primar" and "hodnoty.html" open, both stay
// open and unchanged (left over from a run that was stopped); otherwise both are
// created anew and empty, so the report of the previous run is gone.  A name held by
// anything but a regular file counts as not opened, and its creation then stops the
// program with error 5, as does a directory another copy of the program runs in.
#pragma once

#include "platform/files.h"

// The program's two working files, bound by ShowStartScreen to these names in the
// current folder; the passes and the end of the program use them as bound.
inline constexpr const char* ScratchFileName = "primar";
inline constexpr const char* ReportFileName = "hodnoty.html";
extern RecordFile ScratchFile;
extern TextFile ReportFile;

void ShowStartScreen();
