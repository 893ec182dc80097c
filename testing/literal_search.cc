#include "testing/literal_search.h"

#include "entry/value_entry.h"
#include "numbers/checked_integer.h"
#include "platform/files.h"
#include "search/combination_record.h"
#include "search/e12_series.h"
#include "search/generator.h"
#include "search/search_screen.h"
#include "testing/working_files.h"

namespace {

constexpr int SlotCount = 3;
constexpr int ChoiceCount = 6;

// What the written loops work on: the entry and file of the pass and the loop
// variables, the slots and the topology.
struct LiteralPass {
  const Entry& Entered;
  RecordFile& Scratch;
  SlotState Slots;
  std::uint8_t TopologyIndex;
};

// Both ends belong to the band; the comparison is between stored values.
bool InsideBand(Extended storedTotal, const Entry& entry) {
  return storedTotal >= LoadReal6(entry.LowerBound) && storedTotal <= LoadReal6(entry.UpperBound);
}

// Written straight through, so a full disk stops the search at this very record.
void WriteAcceptedCombination(Extended storedTotal, LiteralPass& pass) {
  const Extended entered = LoadReal6(pass.Entered.EnteredValue);
  CombinationRecord record;
  record.Topology = pass.TopologyIndex;
  record.X1 = pass.Slots.SlotValue[1];
  record.X2 = pass.Slots.SlotValue[2];
  record.X3 = pass.Slots.SlotValue[3];
  record.Deviation = StoreReal6(((entered - storedTotal) * 100.0_x) / entered);
  record.Decade1 = pass.Slots.SlotChoice[4];
  record.Decade2 = pass.Slots.SlotChoice[5];
  record.Decade3 = pass.Slots.SlotChoice[6];
  WriteCombinationRecord(pass.Scratch, record);
}

// The step of a counting loop "for v from first to last": the loop ends after the
// run in which v reached last, leaving v there, and a body that moves v to last ends
// its loop after that run.  The caller makes sure first <= last before the first run.
template <typename Counter>
bool StepOn(Counter& variable, Counter last) {
  if (variable >= last) return false;
  ++variable;
  return true;
}

// One run of the innermost loop.  A two-part topology moves both slot-3 loop variables
// to their last values, so it is evaluated once per pair, with slot 3 at index 1 and
// the lowest decade; the record then carries that slot-3 value with HighestDecade.
void TryThirdSlot(LiteralPass& pass) {
  SlotState& slots = pass.Slots;
  SetComponentValue(3, slots);
  if (pass.TopologyIndex <= 1) {
    slots.SlotChoice[3] = E12Count;
    slots.SlotChoice[6] = pass.Entered.HighestDecade;
  }
  const Real6 total =
      StoreReal6(CombinationTotal(pass.TopologyIndex, LoadReal6(slots.SlotValue[1]),
                                  LoadReal6(slots.SlotValue[2]), LoadReal6(slots.SlotValue[3])));
  const Extended storedTotal = LoadReal6(total);
  if (InsideBand(storedTotal, pass.Entered)) WriteAcceptedCombination(storedTotal, pass);
}

void SearchTopologies(LiteralPass& pass) {
  SlotState& slots = pass.Slots;
  const Entry& entry = pass.Entered;
  pass.TopologyIndex = 0;
  do {
    slots.SlotChoice[3] = 1;
    do {
      slots.SlotChoice[6] = entry.LowestDecade;
      do TryThirdSlot(pass);
      while (StepOn(slots.SlotChoice[6], entry.HighestDecade));
    } while (StepOn(slots.SlotChoice[3], std::int16_t{E12Count}));
  } while (StepOn(pass.TopologyIndex, std::uint8_t{TopologyCount - 1}));
}

void SearchSecondSlot(LiteralPass& pass) {
  SlotState& slots = pass.Slots;
  const Entry& entry = pass.Entered;
  slots.SlotChoice[2] = 1;
  do {
    slots.SlotChoice[5] = entry.LowestDecade;
    do {
      SetComponentValue(2, slots);
      SearchTopologies(pass);
    } while (StepOn(slots.SlotChoice[5], entry.HighestDecade));
  } while (StepOn(slots.SlotChoice[2], std::int16_t{E12Count}));
}

// Only for a range that is not empty: every loop below runs its body at least once.
void SearchAll(LiteralPass& pass) {
  SlotState& slots = pass.Slots;
  const Entry& entry = pass.Entered;
  slots.SlotChoice[1] = 1;
  do {
    slots.SlotChoice[4] = entry.LowestDecade;
    do {
      SetComponentValue(1, slots);
      WriteSearchProgress(slots.SlotChoice[1]);
      SearchSecondSlot(pass);
    } while (StepOn(slots.SlotChoice[4], entry.HighestDecade));
  } while (StepOn(slots.SlotChoice[1], std::int16_t{E12Count}));
}

}  // namespace

void SetComponentValue(std::uint8_t slot, SlotState& slots) {
  InRange(slot, 1, SlotCount);
  const std::int32_t decadeEntry = InRange(slot + SlotCount, 1, ChoiceCount);
  const std::int16_t index = slots.SlotChoice[slot];
  if (index >= 1 && index <= E12Count) slots.SlotValue[slot] = E12Series[index];
  slots.SlotValue[slot] = FormPartValue(slots.SlotValue[slot], slots.SlotChoice[decadeEntry]);
}

void GenerateCombinationsLiterally(const Entry& entry, RecordFile& scratch) {
  CreateRecordFile(scratch);
  WriteSearchHeader();
  LiteralPass pass{entry, scratch, {}, 0};
  if (entry.LowestDecade <= entry.HighestDecade) SearchAll(pass);
  WriteSearchClosingMessage(scratch);
  SoundSearchBeep();
  CloseRecordFile(scratch);
}
