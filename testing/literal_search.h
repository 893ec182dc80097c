// The combination search exactly as it is written out: every part value formed afresh
// by SetComponentValue into the three slots of the written loops, every total
// evaluated by CombinationTotal and stored, the band tested on the stored total; the
// same console output, file and tone as the program's GenerateCombinations.  The fast
// search is tested and measured against it.
#pragma once

#include <cstdint>

#include "entry/value_entry.h"
#include "numbers/real6.h"
#include "platform/files.h"

// The written loops' three part slots: SlotChoice[s] is the E12 index of slot s and
// SlotChoice[s + 3] its decade (s = 1, 2, 3); SlotValue[s] the slot's value.  Entry 0
// of each is unused, so the numbers read as the slots are numbered.
struct SlotState {
  std::int16_t SlotChoice[7];
  Real6 SlotValue[4];
};

// slots.SlotValue[slot] := mantissa of SlotChoice[slot] * PowerOfTen(SlotChoice[slot + 3]),
// stored by FormPartValue.  The same index and decade always give the same bits.  A
// slot outside 1..3 is run-time error 201; an index outside 1..12 leaves the old
// value's mantissa.
void SetComponentValue(std::uint8_t slot, SlotState& slots);

// Same effects as GenerateCombinations.
void GenerateCombinationsLiterally(const Entry& entry, RecordFile& scratch);
