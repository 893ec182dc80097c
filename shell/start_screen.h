// The start screen: banner, credits, a short rising signal, the working files bound to
// their names and opened (or created), and a wait for any key.
//
// The working files at start: when both "primar" and "hodnoty.html" open, both stay
// open and unchanged (left over from a run that was stopped); otherwise both are
// created anew and empty, so the report of the previous run is gone.  A name held by
// anything but a regular file counts as not opened, and its creation then stops the
// program with error 5, as does a directory another copy of the program runs in.
#pragma once

void ShowStartScreen();
