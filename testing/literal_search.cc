#include "testing/literal_search.h"

#include "entry/value_entry.h"
#include "numbers/checked_integer.h"
#include "numbers/number_text.h"
#include "search/combination_record.h"
#include "search/e12_series.h"
#include "search/generator.h"
#include "shell/code_page.h"
#include "shell/console.h"
#include "shell/files.h"

namespace {

constexpr int ProgressColumn = 1;
constexpr int ProgressRow = 8;
constexpr int MessageRow = 7;
constexpr int BeepHertz = 1000;
constexpr int BeepMilliseconds = 100;

// What the written loops work on: the entry and file of the pass and the search's
// state, whose slots are the loop variables.
struct LiteralPass {
  const Entry& Entered;
  RecordFile& Scratch;
  SearchState& State;
  SlotState& Slots;
};

void WriteHeader() {
  SetTextColour(LightMagenta);
  WriteLineEnd();
  WriteText(Cp852("Probíhá generování všech možných kombinací"));
  WriteLineEnd();
  SetTextColour(LightRed);
}

// The figure depends only on the slot-1 index: 0, 8, 17, ... 92, never 100.
void WriteProgress(const SlotState& slots) {
  const std::int16_t product = MultiplyInt16(SubtractInt16(slots.SlotChoice[1], 1), 100);
  WriteText(FormatReal(static_cast<Extended>(product) / 12.0L, 2, 0) + " %");
  MoveCursor(ProgressColumn, ProgressRow);
}

void WriteClosingMessage(RecordFile& scratch) {
  MoveCursor(1, MessageRow);
  SetTextColour(LightMagenta);
  WriteText(Cp852("Generování dokončeno, vygenerováno "));
  WriteText(FormatInteger(RecordCount(scratch), 0));
  WriteText(Cp852(" kombinací"));
  WriteLineEnd();
}

void Beep() {
  StartTone(BeepHertz);
  WaitMilliseconds(BeepMilliseconds);
  StopTone();
}

// Both ends belong to the band; the comparison is between stored values.
bool InsideBand(Extended storedTotal, const Entry& entry) {
  return storedTotal >= LoadReal6(entry.LowerBound) && storedTotal <= LoadReal6(entry.UpperBound);
}

// Written straight through, so a full disk stops the search at this very record.
void WriteAcceptedCombination(Extended storedTotal, LiteralPass& pass) {
  const Extended entered = LoadReal6(pass.Entered.EnteredValue);
  CombinationRecord& record = pass.State.CurrentRecord;
  record.Topology = pass.State.TopologyIndex;
  record.X1 = pass.Slots.SlotValue[1];
  record.X2 = pass.Slots.SlotValue[2];
  record.X3 = pass.Slots.SlotValue[3];
  record.Deviation = StoreReal6(((entered - storedTotal) * 100.0L) / entered);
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

// One run of the innermost loop.  A two-part scheme moves both slot-3 loop variables
// to their last values, so it is evaluated once per pair, with slot 3 at index 1 and
// the lowest decade; the record then carries that slot-3 value with HighestDecade.
void TryThirdSlot(LiteralPass& pass) {
  SlotState& slots = pass.Slots;
  SetComponentValue(3, slots);
  if (pass.State.TopologyIndex <= 1) {
    slots.SlotChoice[3] = E12Count;
    slots.SlotChoice[6] = pass.Entered.HighestDecade;
  }
  // The total is read back from the stored copy in hand rather than from
  // CurrentValue: the same value, without waiting for its bytes to land.
  const Real6 total =
      StoreReal6(CombinationTotal(pass.State.TopologyIndex, LoadReal6(slots.SlotValue[1]),
                                  LoadReal6(slots.SlotValue[2]), LoadReal6(slots.SlotValue[3])));
  pass.State.CurrentValue = total;
  const Extended storedTotal = LoadReal6(total);
  if (InsideBand(storedTotal, pass.Entered)) WriteAcceptedCombination(storedTotal, pass);
}

void SearchSchemes(LiteralPass& pass) {
  SlotState& slots = pass.Slots;
  const Entry& entry = pass.Entered;
  pass.State.TopologyIndex = 0;
  do {
    slots.SlotChoice[3] = 1;
    do {
      slots.SlotChoice[6] = entry.LowestDecade;
      do TryThirdSlot(pass);
      while (StepOn(slots.SlotChoice[6], entry.HighestDecade));
    } while (StepOn(slots.SlotChoice[3], std::int16_t{E12Count}));
  } while (StepOn(pass.State.TopologyIndex, std::uint8_t{TopologyCount - 1}));
}

void SearchSecondSlot(LiteralPass& pass) {
  SlotState& slots = pass.Slots;
  const Entry& entry = pass.Entered;
  slots.SlotChoice[2] = 1;
  do {
    slots.SlotChoice[5] = entry.LowestDecade;
    do {
      SetComponentValue(2, slots);
      SearchSchemes(pass);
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
      WriteProgress(slots);
      SearchSecondSlot(pass);
    } while (StepOn(slots.SlotChoice[4], entry.HighestDecade));
  } while (StepOn(slots.SlotChoice[1], std::int16_t{E12Count}));
}

}  // namespace

void GenerateCombinationsLiterally(const Entry& entry, RecordFile& scratch, SearchState& state) {
  CreateRecordFile(scratch);
  WriteHeader();
  LiteralPass pass{entry, scratch, state, state.Slots};
  if (entry.LowestDecade <= entry.HighestDecade) SearchAll(pass);
  WriteClosingMessage(scratch);
  Beep();
  CloseRecordFile(scratch);
}
