#include "search/generator.h"

#include <cmath>

#include "entry/value_entry.h"
#include "numbers/checked_integer.h"
#include "numbers/number_text.h"
#include "search/combination_record.h"
#include "search/e12_series.h"
#include "shell/code_page.h"
#include "shell/console.h"
#include "shell/files.h"

std::uint8_t TopologyIndex = 0;
Real6 CurrentValue{};

namespace {

constexpr int ProgressColumn = 1;
constexpr int ProgressRow = 8;
constexpr int MessageRow = 7;
constexpr int BeepHertz = 1000;
constexpr int BeepMilliseconds = 100;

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

// The band twice over: its stored bounds, on which every decision is made, and the
// same bounds widened for the cheap first test of an unstored total.
//
// StoreReal6 keeps 40 significant bits and moves a total by at most half a unit in
// the last place, at most 2^-40 of the total, so a total t whose stored value lies
// in [Lower, Upper] satisfies Lower / (1 + 2^-40) <= t <= Upper / (1 - 2^-40).  Every
// total is a positive normal number (each part lies between 10^-7 and 10^8), never
// stored as zero or out of range.  Widening each bound by 2^-38 of its magnitude
// covers both quotients with room for the roundings of the widening itself (2^-64 in
// extended, then 2^-54 to the double that the loop loads quickly), so the first test
// never rejects a total that the stored test would accept.
struct Band {
  Extended Lower;
  Extended Upper;
  double WideLower;
  double WideUpper;
};

constexpr Extended RoundingMargin = 0x1p-38L;

Band BandOfEntry() {
  const Extended lower = LoadReal6(LowerBound);
  const Extended upper = LoadReal6(UpperBound);
  return {lower, upper, static_cast<double>(lower - std::fabs(lower) * RoundingMargin),
          static_cast<double>(upper + std::fabs(upper) * RoundingMargin)};
}

bool MightLieInBand(Extended total, const Band& band) {
  return total >= band.WideLower && total <= band.WideUpper;
}

void PlaceInSlot(int slot, const PartValue& part) {
  SlotChoice[slot] = part.Index;
  SlotChoice[slot + 3] = part.Decade;
  SlotValue[slot] = part.Stored;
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

// The decision as written: the total stored, both ends of the band included.  The
// slots already hold the combination.
void TryStoredTotal(Extended total, const Band& band) {
  CurrentValue = StoreReal6(total);
  const Extended storedTotal = LoadReal6(CurrentValue);
  if (storedTotal >= band.Lower && storedTotal <= band.Upper) WriteAcceptedCombination(storedTotal);
}

// A two-part scheme is evaluated once per pair with slot 3 left at index 1 and the
// lowest decade; its record carries that value with index 12 and the highest decade,
// where the written loops leave slot 3 after their single run.
void TryTwoPartScheme(std::uint8_t topology, const PairTerms& pair, const Band& band) {
  const Extended total = TwoPartTotal(topology, pair);
  if (!MightLieInBand(total, band)) return;
  TopologyIndex = topology;
  const PartValue& first = PartValues.Parts[0];
  const PartValue& last = PartValues.Parts[PartValues.Count - 1];
  SlotChoice[3] = last.Index;
  SlotChoice[6] = last.Decade;
  SlotValue[3] = first.Stored;
  TryStoredTotal(total, band);
}

// The first test runs over every slot-3 part with no call in the loop, so the pair's
// terms and the band stay in registers; the few parts it lets through are then tried
// in loop order, each total formed again to the same bits.
template <int Topology>
void SearchThirdSlot(const PairTerms& pair, const Band& band) {
  int candidates[MostPartValues];
  int candidateCount = 0;
  const int count = PartValues.Count;
  for (int third = 0; third < count; ++third) {
    candidates[candidateCount] = third;
    candidateCount += MightLieInBand(ThreePartTotal<Topology>(pair, PartValues.Parts[third]), band);
  }
  for (int n = 0; n < candidateCount; ++n) {
    const PartValue& x3 = PartValues.Parts[candidates[n]];
    TopologyIndex = Topology;
    PlaceInSlot(3, x3);
    TryStoredTotal(ThreePartTotal<Topology>(pair, x3), band);
  }
}

void SearchSchemes(const PartValue& x1, const PartValue& x2, const Band& band) {
  const PairTerms pair = TermsOfPair(x1, x2);
  TryTwoPartScheme(0, pair, band);
  TryTwoPartScheme(1, pair, band);
  SearchThirdSlot<2>(pair, band);
  SearchThirdSlot<3>(pair, band);
  SearchThirdSlot<4>(pair, band);
  SearchThirdSlot<5>(pair, band);
}

// The globals as the written loops leave them: every slot at its last index and
// decade, the last scheme, and the stored total of the last evaluation.
void LeaveLastCombination() {
  const PartValue& last = PartValues.Parts[PartValues.Count - 1];
  for (int slot = 1; slot <= 3; ++slot) PlaceInSlot(slot, last);
  TopologyIndex = TopologyCount - 1;
  CurrentValue = StoreReal6(ThreePartTotal<TopologyCount - 1>(TermsOfPair(last, last), last));
}

// Only for a table that is not empty.
void SearchAll() {
  const Band band = BandOfEntry();
  const int count = PartValues.Count;
  for (int first = 0; first < count; ++first) {
    const PartValue& x1 = PartValues.Parts[first];
    PlaceInSlot(1, x1);
    WriteProgress();
    for (int second = 0; second < count; ++second) {
      const PartValue& x2 = PartValues.Parts[second];
      PlaceInSlot(2, x2);
      SearchSchemes(x1, x2, band);
    }
  }
  LeaveLastCombination();
}

}  // namespace

void GenerateCombinations() {
  CreateRecordFile(ScratchFile);
  WriteHeader();
  FillPartValues(LowestDecade, HighestDecade);
  if (PartValues.Count > 0) SearchAll();
  WriteClosingMessage();
  Beep();
  CloseRecordFile(ScratchFile);
}
