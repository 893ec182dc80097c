// What the search shows while it runs: its header, the progress figure on row 8, the
// number of combinations found on row 7 and its 1000 Hz beep.  The program's search
// and the literal one of the tests show it through these, so they show it alike.
#pragma once

#include <cstdint>

#include "platform/files.h"

// A blank line and the header in light magenta; later text in light red.
void WriteSearchHeader();
// The figure for slot 1 at index firstIndex (1 to 12): 0, 8, 17, ... 92 per cent, never
// 100; the cursor then goes back to its start.
void WriteSearchProgress(std::int16_t firstIndex);
// "Generování dokončeno, vygenerováno N kombinací" on row 7, N the records in scratch.
void WriteSearchClosingMessage(RecordFile& scratch);
// 1000 Hz for 100 ms.
void SoundSearchBeep();
