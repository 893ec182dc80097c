// Where an instruction lies in the program: its offset in the object that holds it,
// high and low halves, as the run-time error report names the place of a fault
// (`addr2line -e kombinace 0x...`).  The numeric environment hands it to the report
// (SetCodePlaceFinder, numbers/run_time_error.h).
#pragma once

#include "numbers/run_time_error.h"

ErrorPlace PlaceOfInstruction(const void* address);
