#include "search/generator.h"

#include <cmath>

#include "entry/value_entry.h"
#include "platform/files.h"
#include "search/combination_record.h"
#include "search/e12_series.h"
#include "search/search_screen.h"

namespace {

// The band twice over: its stored bounds, on which every decision is made, and the
// same bounds widened for the quick first test of a total.
//
// StoreReal6 keeps 40 significant bits and moves a total by at most half a unit in
// the last place, at most 2^-40 of the total, so a total t whose stored value lies
// in [Lower, Upper] satisfies Lower / (1 + 2^-40) <= t <= Upper / (1 - 2^-40).  Every
// total is a positive normal number (each part lies between 10^-7 and 10^8), never
// stored as zero or out of range.  The first test of a three-part total works out the
// same formula in double (RoughThreePartTotal): from the same part values, held
// exactly, and with positive terms only, each of its at most five roundings moves it
// by no more than 2^-53 of itself, so it lies within 2^-50 of the extended total.
// Widening each bound by 2^-38 of its magnitude covers the quotients above, the
// difference of the double total and the roundings of the widening itself (2^-64 in
// extended, then 2^-54 to the double), so the first test never rejects a total that
// the stored test would accept.
struct Band {
  Extended Lower;
  Extended Upper;
  double WideLower;
  double WideUpper;
};

constexpr Extended RoundingMargin = 0x1p-38_x;

Band BandOfEntry(const Entry& entry) {
  const Extended lower = LoadReal6(entry.LowerBound);
  const Extended upper = LoadReal6(entry.UpperBound);
  return {lower, upper, static_cast<double>(lower - Magnitude(lower) * RoundingMargin),
          static_cast<double>(upper + Magnitude(upper) * RoundingMargin)};
}

bool MightLieInBand(Extended total, const Band& band) {
  return total >= band.WideLower && total <= band.WideUpper;
}

bool MightLieInBand(double total, const Band& band) {
  return total >= band.WideLower && total <= band.WideUpper;
}

// The pair's terms and the three-part totals as ThreePartTotal forms them, in double.
struct RoughPairTerms {
  double Sum;
  double Parallel;
  double Reciprocals;
};

RoughPairTerms RoughTermsOfPair(const PartValue& x1, const PartValue& x2) {
  return {x1.Value + x2.Value, (x1.Value * x2.Value) / (x1.Value + x2.Value),
          x1.RoughReciprocal + x2.RoughReciprocal};
}

template <int Topology>
double RoughThreePartTotal(const RoughPairTerms& pair, const PartValue& x3) {
  if constexpr (Topology == 2) {
    return pair.Sum + x3.Value;
  } else if constexpr (Topology == 3) {
    return pair.Parallel + x3.Value;
  } else if constexpr (Topology == 4) {
    return (pair.Sum * x3.Value) / (pair.Sum + x3.Value);
  } else {
    return 1.0 / (pair.Reciprocals + x3.RoughReciprocal);
  }
}

// Accepted records wait here and go to the file together, since a write of its own for
// each would cost more than the whole search.  They are written before anything more is
// shown, so a full disk stops the search with the screen as it would have been had each
// record gone out at once, and with the same bytes in the file.
constexpr int BatchRecords = 256;

struct RecordBatch {
  unsigned char Bytes[BatchRecords][CombinationRecordSize];
  int Count;
};

// What one search works with: the band and the entered value of the pass, its table
// of part values, the file it writes, the records not yet written and the state it
// works on.
struct SearchPass {
  Band Limits;
  Extended Entered;
  const PartValueTable& Parts;
  RecordFile& Scratch;
  RecordBatch& Batch;
  SearchState& State;
};

void WriteBatch(SearchPass& pass) {
  WriteRecords(pass.Scratch, &pass.Batch.Bytes[0][0], pass.Batch.Count);
  pass.Batch.Count = 0;
}

void PlaceInSlot(int slot, const PartValue& part, SlotState& slots) {
  slots.SlotChoice[slot] = part.Index;
  slots.SlotChoice[slot + 3] = part.Decade;
  slots.SlotValue[slot] = part.Stored;
}

void WriteAcceptedCombination(Extended storedTotal, SearchPass& pass) {
  SearchState& state = pass.State;
  CombinationRecord& record = state.CurrentRecord;
  record.Topology = state.TopologyIndex;
  record.X1 = state.Slots.SlotValue[1];
  record.X2 = state.Slots.SlotValue[2];
  record.X3 = state.Slots.SlotValue[3];
  record.Deviation = StoreReal6(((pass.Entered - storedTotal) * 100.0_x) / pass.Entered);
  record.Decade1 = state.Slots.SlotChoice[4];
  record.Decade2 = state.Slots.SlotChoice[5];
  record.Decade3 = state.Slots.SlotChoice[6];
  EncodeCombinationRecord(record, pass.Batch.Bytes[pass.Batch.Count]);
  if (++pass.Batch.Count == BatchRecords) WriteBatch(pass);
}

// The decision as written: the total stored, both ends of the band included.  The
// slots already hold the combination.
void TryStoredTotal(Extended total, SearchPass& pass) {
  pass.State.CurrentValue = StoreReal6(total);
  const Extended storedTotal = LoadReal6(pass.State.CurrentValue);
  if (storedTotal >= pass.Limits.Lower && storedTotal <= pass.Limits.Upper)
    WriteAcceptedCombination(storedTotal, pass);
}

// A two-part topology is evaluated once per pair with slot 3 left at index 1 and the
// lowest decade; its record carries that value with index 12 and the highest decade,
// where the written loops leave slot 3 after their single run.
void TryTwoPartTopology(std::uint8_t topology, const PairTerms& pair, SearchPass& pass) {
  const Extended total = TwoPartTotal(topology, pair);
  if (!MightLieInBand(total, pass.Limits)) return;
  SlotState& slots = pass.State.Slots;
  pass.State.TopologyIndex = topology;
  const PartValue& first = pass.Parts.Parts[0];
  const PartValue& last = pass.Parts.Parts[pass.Parts.Count - 1];
  slots.SlotChoice[3] = last.Index;
  slots.SlotChoice[6] = last.Decade;
  slots.SlotValue[3] = first.Stored;
  TryStoredTotal(total, pass);
}

// The first test runs over every slot-3 part in double with no call in the loop, so the
// pair's terms and the band stay in registers; the few parts it lets through are then
// tried in loop order, each total formed in extended as written.
template <int Topology>
void SearchThirdSlot(const PairTerms& pair, const RoughPairTerms& rough, SearchPass& pass) {
  int candidates[MostPartValues];
  int candidateCount = 0;
  const Band band = pass.Limits;
  const PartValue* const parts = pass.Parts.Parts;
  const int count = pass.Parts.Count;
  for (int third = 0; third < count; ++third) {
    candidates[candidateCount] = third;
    candidateCount += MightLieInBand(RoughThreePartTotal<Topology>(rough, parts[third]), band);
  }
  for (int n = 0; n < candidateCount; ++n) {
    const PartValue& x3 = parts[candidates[n]];
    pass.State.TopologyIndex = Topology;
    PlaceInSlot(3, x3, pass.State.Slots);
    TryStoredTotal(ThreePartTotal<Topology>(pair, x3), pass);
  }
}

void SearchTopologies(const PartValue& x1, const PartValue& x2, SearchPass& pass) {
  const PairTerms pair = TermsOfPair(x1, x2);
  const RoughPairTerms rough = RoughTermsOfPair(x1, x2);
  TryTwoPartTopology(0, pair, pass);
  TryTwoPartTopology(1, pair, pass);
  SearchThirdSlot<2>(pair, rough, pass);
  SearchThirdSlot<3>(pair, rough, pass);
  SearchThirdSlot<4>(pair, rough, pass);
  SearchThirdSlot<5>(pair, rough, pass);
}

// The state as the written loops leave it: every slot at its last index and decade,
// the last topology, and the stored total of the last evaluation.
void LeaveLastCombination(SearchPass& pass) {
  const PartValue& last = pass.Parts.Parts[pass.Parts.Count - 1];
  for (int slot = 1; slot <= 3; ++slot) PlaceInSlot(slot, last, pass.State.Slots);
  pass.State.TopologyIndex = TopologyCount - 1;
  pass.State.CurrentValue =
      StoreReal6(ThreePartTotal<TopologyCount - 1>(TermsOfPair(last, last), last));
}

// Only for a table that is not empty.
void SearchAll(SearchPass& pass) {
  const int count = pass.Parts.Count;
  for (int first = 0; first < count; ++first) {
    const PartValue& x1 = pass.Parts.Parts[first];
    PlaceInSlot(1, x1, pass.State.Slots);
    WriteBatch(pass);
    WriteSearchProgress(pass.State.Slots.SlotChoice[1]);
    for (int second = 0; second < count; ++second) {
      const PartValue& x2 = pass.Parts.Parts[second];
      PlaceInSlot(2, x2, pass.State.Slots);
      SearchTopologies(x1, x2, pass);
    }
  }
  WriteBatch(pass);
  LeaveLastCombination(pass);
}

}  // namespace

void GenerateCombinations(const Entry& entry, RecordFile& scratch, SearchState& state) {
  CreateRecordFile(scratch);
  WriteSearchHeader();
  PartValueTable parts;
  FillPartValues(entry.LowestDecade, entry.HighestDecade, parts);
  if (parts.Count > 0) {
    RecordBatch batch;
    batch.Count = 0;
    SearchPass pass{
        BandOfEntry(entry), LoadReal6(entry.EnteredValue), parts, scratch, batch, state};
    SearchAll(pass);
  }
  WriteSearchClosingMessage(scratch);
  SoundSearchBeep();
  CloseRecordFile(scratch);
}

void GenerateCombinations(const Entry& entry, RecordFile& scratch) {
  SearchState state{};
  GenerateCombinations(entry, scratch, state);
}
