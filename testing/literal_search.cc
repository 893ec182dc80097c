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

// The decade range as it stood when the search started; a loop reads its bounds once.
struct DecadeRange {
  std::int16_t Lowest;
  std::int16_t Highest;
};

void WriteHeader() {
  SetTextColour(LightMagenta);
  WriteLineEnd();
  WriteText(Cp852("Probíhá generování všech možných kombinací"));
  WriteLineEnd();
  SetTextColour(LightRed);
}

// The figure depends only on the slot-1 index: 0, 8, 17, ... 92, never 100.
void WriteProgress() {
  const std::int16_t product = MultiplyInt16(SubtractInt16(SlotChoice[1], 1), 100);
  WriteText(FormatReal(static_cast<Extended>(product) / 12.0L, 2, 0) + " %");
  MoveCursor(ProgressColumn, ProgressRow);
}

void WriteClosingMessage() {
  MoveCursor(1, MessageRow);
  SetTextColour(LightMagenta);
  WriteText(Cp852("Generování dokončeno, vygenerováno "));
  WriteText(FormatInteger(RecordCount(ScratchFile), 0));
  WriteText(Cp852(" kombinací"));
  WriteLineEnd();
}

void Beep() {
  StartTone(BeepHertz);
  WaitMilliseconds(BeepMilliseconds);
  StopTone();
}

// Both ends belong to the band; the comparison is between stored values.
bool InsideBand(Extended storedTotal) {
  return storedTotal >= LoadReal6(LowerBound) && storedTotal <= LoadReal6(UpperBound);
}

// Written straight through, so a full disk stops the search at this very record.
void WriteAcceptedCombination(Extended storedTotal) {
  const Extended entered = LoadReal6(EnteredValue);
  CurrentRecord.Topology = TopologyIndex;
  CurrentRecord.X1 = SlotValue[1];
  CurrentRecord.X2 = SlotValue[2];
  CurrentRecord.X3 = SlotValue[3];
  CurrentRecord.Deviation = StoreReal6(((entered - storedTotal) * 100.0L) / entered);
  CurrentRecord.Decade1 = SlotChoice[4];
  CurrentRecord.Decade2 = SlotChoice[5];
  CurrentRecord.Decade3 = SlotChoice[6];
  WriteCurrentRecord();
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
void TryThirdSlot(DecadeRange decades) {
  SetComponentValue(3);
  if (TopologyIndex <= 1) {
    SlotChoice[3] = E12Count;
    SlotChoice[6] = decades.Highest;
  }
  // The total is read back from the stored copy in hand rather than from
  // CurrentValue: the same value, without waiting for the global's bytes to land.
  const Real6 total = StoreReal6(CombinationTotal(
      TopologyIndex, LoadReal6(SlotValue[1]), LoadReal6(SlotValue[2]), LoadReal6(SlotValue[3])));
  CurrentValue = total;
  const Extended storedTotal = LoadReal6(total);
  if (InsideBand(storedTotal)) WriteAcceptedCombination(storedTotal);
}

void SearchSchemes(DecadeRange decades) {
  TopologyIndex = 0;
  do {
    SlotChoice[3] = 1;
    do {
      SlotChoice[6] = decades.Lowest;
      do TryThirdSlot(decades);
      while (StepOn(SlotChoice[6], decades.Highest));
    } while (StepOn(SlotChoice[3], std::int16_t{E12Count}));
  } while (StepOn(TopologyIndex, std::uint8_t{TopologyCount - 1}));
}

void SearchSecondSlot(DecadeRange decades) {
  SlotChoice[2] = 1;
  do {
    SlotChoice[5] = decades.Lowest;
    do {
      SetComponentValue(2);
      SearchSchemes(decades);
    } while (StepOn(SlotChoice[5], decades.Highest));
  } while (StepOn(SlotChoice[2], std::int16_t{E12Count}));
}

// Only for a range that is not empty: every loop below runs its body at least once.
void SearchAll(DecadeRange decades) {
  SlotChoice[1] = 1;
  do {
    SlotChoice[4] = decades.Lowest;
    do {
      SetComponentValue(1);
      WriteProgress();
      SearchSecondSlot(decades);
    } while (StepOn(SlotChoice[4], decades.Highest));
  } while (StepOn(SlotChoice[1], std::int16_t{E12Count}));
}

}  // namespace

void GenerateCombinationsLiterally() {
  CreateRecordFile(ScratchFile);
  WriteHeader();
  const DecadeRange decades{LowestDecade, HighestDecade};
  if (decades.Lowest <= decades.Highest) SearchAll(decades);
  WriteClosingMessage();
  Beep();
  CloseRecordFile(ScratchFile);
}
