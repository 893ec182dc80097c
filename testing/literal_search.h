// The combination search exactly as it is written out: every part value formed afresh
// by SetComponentValue, every total evaluated by CombinationTotal and stored, the band
// tested on the stored total; the same console output, file and tone as the
// program's GenerateCombinations.  The fast search is tested and measured against it.
#pragma once

#include "entry/value_entry.h"
#include "search/generator.h"
#include "shell/files.h"

// Same effects as GenerateCombinations, the state it leaves behind included.
void GenerateCombinationsLiterally(const Entry& entry, RecordFile& scratch, SearchState& state);
