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
// of part values, the slot 3 its two-part records carry, the file it writes and the
// records not yet written.
struct SearchPass {
  Band Limits;
  Extended Entered;
  const PartValueTable& Parts;
  PartValue TwoPartThird;
  RecordFile& Scratch;
  RecordBatch& Batch;
};

// The parts of slots 1 and 2 under test, with their terms in both precisions.
struct PartPair {
  const PartValue& X1;
  const PartValue& X2;
  PairTerms Terms;
  RoughPairTerms Rough;
};

// A two-part topology is evaluated once per pair, with slot 3 left at index 1 and the
// lowest decade; its record carries that value with the highest decade, where the
// written loops leave slot 3 after their single run.
PartValue TwoPartThirdOf(const PartValueTable& parts) {
  PartValue third = parts.Parts[0];
  third.Decade = parts.Parts[parts.Count - 1].Decade;
  return third;
}

void WriteBatch(SearchPass& pass) {
  WriteRecords(pass.Scratch, &pass.Batch.Bytes[0][0], pass.Batch.Count);
  pass.Batch.Count = 0;
}

void WriteAcceptedCombination(std::uint8_t topology, const PartPair& pair, const PartValue& x3,
                              Extended storedTotal, SearchPass& pass) {
  CombinationRecord record;
  record.Topology = topology;
  record.X1 = pair.X1.Stored;
  record.X2 = pair.X2.Stored;
  record.X3 = x3.Stored;
  record.Deviation = StoreReal6(((pass.Entered - storedTotal) * 100.0_x) / pass.Entered);
  record.Decade1 = pair.X1.Decade;
  record.Decade2 = pair.X2.Decade;
  record.Decade3 = x3.Decade;
  EncodeCombinationRecord(record, pass.Batch.Bytes[pass.Batch.Count]);
  if (++pass.Batch.Count == BatchRecords) WriteBatch(pass);
}

// The decision as written: the total stored, both ends of the band included.
void TryStoredTotal(Extended total, std::uint8_t topology, const PartPair& pair,
                    const PartValue& x3, SearchPass& pass) {
  const Extended storedTotal = LoadReal6(StoreReal6(total));
  if (storedTotal >= pass.Limits.Lower && storedTotal <= pass.Limits.Upper)
    WriteAcceptedCombination(topology, pair, x3, storedTotal, pass);
}

void TryTwoPartTopology(std::uint8_t topology, const PartPair& pair, SearchPass& pass) {
  const Extended total = TwoPartTotal(topology, pair.Terms);
  if (MightLieInBand(total, pass.Limits))
    TryStoredTotal(total, topology, pair, pass.TwoPartThird, pass);
}

// The first test runs over every slot-3 part in double with no call in the loop, so the
// pair's terms and the band stay in registers; the few parts it lets through are then
// tried in loop order, each total formed in extended as written.
template <int Topology>
void SearchThirdSlot(const PartPair& pair, SearchPass& pass) {
  int candidates[MostPartValues];
  int candidateCount = 0;
  const RoughPairTerms rough = pair.Rough;
  const Band band = pass.Limits;
  const PartValue* const parts = pass.Parts.Parts;
  const int count = pass.Parts.Count;
  for (int third = 0; third < count; ++third) {
    candidates[candidateCount] = third;
    candidateCount += MightLieInBand(RoughThreePartTotal<Topology>(rough, parts[third]), band);
  }
  for (int n = 0; n < candidateCount; ++n) {
    const PartValue& x3 = parts[candidates[n]];
    TryStoredTotal(ThreePartTotal<Topology>(pair.Terms, x3), Topology, pair, x3, pass);
  }
}

void SearchTopologies(const PartValue& x1, const PartValue& x2, SearchPass& pass) {
  const PartPair pair{x1, x2, TermsOfPair(x1, x2), RoughTermsOfPair(x1, x2)};
  TryTwoPartTopology(0, pair, pass);
  TryTwoPartTopology(1, pair, pass);
  SearchThirdSlot<2>(pair, pass);
  SearchThirdSlot<3>(pair, pass);
  SearchThirdSlot<4>(pair, pass);
  SearchThirdSlot<5>(pair, pass);
}

// Only for a table that is not empty.
void SearchAll(SearchPass& pass) {
  const int count = pass.Parts.Count;
  for (int first = 0; first < count; ++first) {
    const PartValue& x1 = pass.Parts.Parts[first];
    WriteBatch(pass);
    WriteSearchProgress(x1.Index);
    for (int second = 0; second < count; ++second)
      SearchTopologies(x1, pass.Parts.Parts[second], pass);
  }
  WriteBatch(pass);
}

}  // namespace

void GenerateCombinations(const Entry& entry, RecordFile& scratch) {
  CreateRecordFile(scratch);
  WriteSearchHeader();
  PartValueTable parts;
  FillPartValues(entry.LowestDecade, entry.HighestDecade, parts);
  if (parts.Count > 0) {
    RecordBatch batch;
    batch.Count = 0;
    SearchPass pass{BandOfEntry(entry),
                    LoadReal6(entry.EnteredValue),
                    parts,
                    TwoPartThirdOf(parts),
                    scratch,
                    batch};
    SearchAll(pass);
  }
  WriteSearchClosingMessage(scratch);
  SoundSearchBeep();
  CloseRecordFile(scratch);
}
