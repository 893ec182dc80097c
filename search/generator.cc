#include "search/generator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "entry/value_entry.h"
#include "numbers/nearby_real6.h"
#include "platform/files.h"
#include "search/combination_record.h"
#include "search/e12_series.h"
#include "search/search_screen.h"

namespace {

// The band three times over: its stored bounds, on which every decision is made, the
// same bounds widened for the quick first test of a total, and widened once more for
// finding where in the value order that first test can pass.
//
// StoreReal6 keeps 40 significant bits and moves a total by at most half a unit in
// the last place, at most 2^-40 of the total, so a total t whose stored value lies
// in [Lower, Upper] satisfies Lower / (1 + 2^-40) <= t <= Upper / (1 - 2^-40).  Every
// total is a positive normal number (each part lies between 10^-7 and 10^8), never
// stored as zero or out of range.  The first test of a total works out the same
// formula in double (RoughThreePartTotal, and the pair's own terms for two parts):
// from the same part values, held exactly, and with positive terms only, each of its
// at most six roundings moves it by no more than 2^-53 of itself, so it lies within
// 2^-50 of the extended total.  Widening each bound by 2^-38 of its magnitude covers
// the quotients above, the difference of the double total and the roundings of the
// widening itself (2^-64 in extended, then 2^-54 to the double), so the first test
// never rejects a total that the stored test would accept.  The rough bounds lie a
// further 2^-45 out, beyond any double total whose extended total passes the wide
// bounds, and beyond what the last roundings of a three-part total can move it.
struct Band {
  Extended Lower;
  Extended Upper;
  double ExactLower;  // Lower and Upper, held exactly
  double ExactUpper;
  double WideLower;
  double WideUpper;
  double RoughLower;
  double RoughUpper;
};

constexpr Extended RoundingMargin = 0x1p-38_x;
constexpr double RoughMargin = 0x1p-45;

Band BandOfEntry(const Entry& entry) {
  const Extended lower = LoadReal6(entry.LowerBound);
  const Extended upper = LoadReal6(entry.UpperBound);
  const auto wideLower = static_cast<double>(lower - Magnitude(lower) * RoundingMargin);
  const auto wideUpper = static_cast<double>(upper + Magnitude(upper) * RoundingMargin);
  return {lower,
          upper,
          static_cast<double>(lower),
          static_cast<double>(upper),
          wideLower,
          wideUpper,
          wideLower - std::fabs(wideLower) * RoughMargin,
          wideUpper + std::fabs(wideUpper) * RoughMargin};
}

bool MightLieInBand(Extended total, const Band& band) {
  return total >= band.WideLower && total <= band.WideUpper;
}

bool LiesWithin(double total, double lower, double upper) {
  return total >= lower && total <= upper;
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

// The stored total decided from the rough one.  A total has at most MostRoundings
// roundings (three in parallel: three reciprocals, two sums, one quotient), each of
// positive terms only, so that no cancellation magnifies them: the total is the exact one
// of the same part values times their factors 1 + u (1 / (1 + u) for a divisor), |u| at
// most 2^-53 in double and 2^-64 in extended.  The rough total thus lies within
// RoughError of the exact total, the extended one within ExtendedError, the second-order
// terms included; measured against the rough total instead of the exact one, the two
// lie within NearbySlack of each other.  So RoundsAsReal6 gives the stored total exactly
// where it decides; the few totals near a midpoint between six-byte reals are formed in
// extended, as written.
constexpr int MostRoundings = 6;
constexpr double RoughError = 0x1p-50;
constexpr double ExtendedError = 0x1p-60;
static_assert(MostRoundings * 0x1p-53 * 1.001 <= RoughError);
static_assert(MostRoundings * 0x1p-64 * 1.001 <= ExtendedError);
static_assert((RoughError + ExtendedError) / (1 - RoughError) <= NearbySlack);

// Accepted records wait here and go to the file together, since a write of its own for
// each would cost more than the whole search.  They are written before anything more is
// shown, so a full disk stops the search with the screen as it would have been had each
// record gone out at once, and with the same bytes in the file.
constexpr int BatchRecords = 256;

struct RecordBatch {
  unsigned char Bytes[BatchRecords][CombinationRecordSize];
  int Count;
};

// The pass's part values by value, ascending, as table indexes: every three-part total
// grows with its slot-3 value, so the parts that can give a total inside the band stand
// together in this order.  Value holds the values so; FirstOfExponent[e], the first
// position whose value's biased binary exponent is e or more, finds any value's place.
constexpr int DoubleExponents = 2048;
static_assert(MostPartValues < 32768, "a position, at most MostPartValues, fits 16 bits");

struct ValueOrder {
  int TableIndex[MostPartValues];
  double Value[MostPartValues];
  std::int16_t FirstOfExponent[DoubleExponents];
  int Count;
};

int BiasedExponent(double value) {
  return static_cast<int>((std::bit_cast<std::uint64_t>(value) >> 52) & (DoubleExponents - 1));
}

void OrderByValue(const PartValueTable& parts, ValueOrder& order) {
  order.Count = parts.Count;
  for (int n = 0; n < parts.Count; ++n) order.TableIndex[n] = n;
  std::sort(order.TableIndex, order.TableIndex + parts.Count,
            [&parts](int a, int b) { return parts.Parts[a].Value < parts.Parts[b].Value; });
  for (int n = 0; n < parts.Count; ++n) order.Value[n] = parts.Parts[order.TableIndex[n]].Value;
  int position = 0;
  for (int exponent = 0; exponent < DoubleExponents; ++exponent) {
    while (position < parts.Count && BiasedExponent(order.Value[position]) < exponent) ++position;
    order.FirstOfExponent[exponent] = static_cast<std::int16_t>(position);
  }
}

// The first position whose value is `value` or more; the first of all for a value of
// 0 or less, or a NaN.
int PositionOfValue(const ValueOrder& order, double value) {
  if (!(value > 0)) return 0;
  int position = order.FirstOfExponent[BiasedExponent(value)];
  while (position < order.Count && order.Value[position] < value) ++position;
  return position;
}

// What one search works with: the band and the entered value of the pass, its table
// of part values and their order by value, the slot 3 its two-part records carry, the
// file it writes and the records not yet written.
struct SearchPass {
  Band Limits;
  Extended Entered;
  double ExactEntered;  // Entered, held exactly
  const PartValueTable& Parts;
  const ValueOrder& Order;
  PartValue TwoPartThird;
  RecordFile& Scratch;
  RecordBatch& Batch;
};

// The parts of slots 1 and 2 under test, with their terms in both precisions; of the
// extended terms only those marked in Formed have been worked out.
struct PartPair {
  const PartValue& X1;
  const PartValue& X2;
  RoughPairTerms Rough;
  PairTerms Terms;
  unsigned Formed;
};

enum PairTerm : unsigned { SumTerm = 1, ParallelTerm = 2, ReciprocalsTerm = 4 };

// The term of the pair that each topology's total is formed from.
constexpr PairTerm TermOfTopology[TopologyCount] = {SumTerm,      ParallelTerm, SumTerm,
                                                    ParallelTerm, SumTerm,      ReciprocalsTerm};

void FormTermOfTopology(int topology, PartPair& pair) {
  const PairTerm term = TermOfTopology[topology];
  if ((pair.Formed & term) != 0) return;
  pair.Formed |= term;
  if (term == SumTerm)
    pair.Terms.Sum = PairSum(pair.X1, pair.X2);
  else if (term == ParallelTerm)
    pair.Terms.Parallel = PairParallel(pair.X1, pair.X2);
  else
    pair.Terms.Reciprocals = PairReciprocals(pair.X1, pair.X2);
}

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

// The deviation ((Entered - t) * 100) / Entered of a stored total t, decided in double
// where that is exact.  Entered and t are six-byte reals, multiples of 2^-39 of the powers
// of two of their binary exponents.  Where these differ by MostExponentGap or less, the
// difference is a multiple of the smaller unit below twice the larger power: at most
// 40 + MostExponentGap significant bits, and with the factor 100 = 25 * 2^2 at most 5 more,
// exact in double as in extended.  The one quotient rounds once in each, by at most 2^-53
// and 2^-64 of itself, well within NearbySlack of each other.
constexpr int MostExponentGap = 8;
constexpr int BitsOfTwentyFive = 5;
static_assert(Real6FractionBits + 1 + MostExponentGap + BitsOfTwentyFive <= 53);
static_assert((0x1p-53 + 0x1p-64) / (1 - 0x1p-53) <= NearbySlack);

Real6 DeviationOf(double storedTotal, const SearchPass& pass) {
  const int gap = BiasedExponent(pass.ExactEntered) - BiasedExponent(storedTotal);
  double stored;
  if (gap >= -MostExponentGap && gap <= MostExponentGap &&
      RoundsAsReal6(((pass.ExactEntered - storedTotal) * 100.0) / pass.ExactEntered, stored))
    return Real6OfDouble(stored);
  return StoreReal6(((pass.Entered - storedTotal) * 100.0_x) / pass.Entered);
}

void WriteAcceptedCombination(std::uint8_t topology, const PartPair& pair, const PartValue& x3,
                              double storedTotal, SearchPass& pass) {
  CombinationRecord record;
  record.Topology = topology;
  record.X1 = pair.X1.Stored;
  record.X2 = pair.X2.Stored;
  record.X3 = x3.Stored;
  record.Deviation = DeviationOf(storedTotal, pass);
  record.Decade1 = pair.X1.Decade;
  record.Decade2 = pair.X2.Decade;
  record.Decade3 = x3.Decade;
  EncodeCombinationRecord(record, pass.Batch.Bytes[pass.Batch.Count]);
  if (++pass.Batch.Count == BatchRecords) WriteBatch(pass);
}

// The decision as written: the total stored, both ends of the band included.  A stored
// total and the band's ends are six-byte reals, held exactly in double as in extended.
void TryStoredTotal(Extended total, std::uint8_t topology, const PartPair& pair,
                    const PartValue& x3, SearchPass& pass) {
  const Extended storedTotal = LoadReal6(StoreReal6(total));
  if (storedTotal >= pass.Limits.Lower && storedTotal <= pass.Limits.Upper)
    WriteAcceptedCombination(topology, pair, x3, static_cast<double>(storedTotal), pass);
}

// The same decision on a stored total that RoundsAsReal6 has given.
void TryDecidedTotal(double storedTotal, std::uint8_t topology, const PartPair& pair,
                     const PartValue& x3, SearchPass& pass) {
  if (storedTotal >= pass.Limits.ExactLower && storedTotal <= pass.Limits.ExactUpper)
    WriteAcceptedCombination(topology, pair, x3, storedTotal, pass);
}

// The pair's extended terms are worked out only where a total needs them: where the
// pair's rough term lies inside the rough band, or where a slot-3 candidate's total lies
// near a midpoint, and the rough total does not decide.  Each is the same expression
// whenever it is formed, so the bits do not depend on which.
void TryTwoPartTopology(std::uint8_t topology, PartPair& pair, SearchPass& pass) {
  const double rough = topology == 0 ? pair.Rough.Sum : pair.Rough.Parallel;
  if (!LiesWithin(rough, pass.Limits.RoughLower, pass.Limits.RoughUpper)) return;
  double storedTotal;
  if (RoundsAsReal6(rough, storedTotal))
    return TryDecidedTotal(storedTotal, topology, pair, pass.TwoPartThird, pass);
  FormTermOfTopology(topology, pair);
  const Extended total = TwoPartTotal(topology, pair.Terms);
  if (MightLieInBand(total, pass.Limits))
    TryStoredTotal(total, topology, pair, pass.TwoPartThird, pass);
}

// The slot-3 value whose exact total, from the rough pair terms, would be `total`:
// only a guess where to look, since the exact totals of the parts are not formed.
template <int Topology>
double ThirdValueForTotal(const RoughPairTerms& rough, double total) {
  if constexpr (Topology == 2) {
    return total - rough.Sum;
  } else if constexpr (Topology == 3) {
    return total - rough.Parallel;
  } else if constexpr (Topology == 4) {
    return rough.Sum > total ? rough.Sum * total / (rough.Sum - total) : HUGE_VAL;
  } else {
    return rough.Reciprocals * total < 1.0 ? total / (1.0 - rough.Reciprocals * total) : HUGE_VAL;
  }
}

template <int Topology>
double RoughTotalAt(const RoughPairTerms& rough, const SearchPass& pass, int position) {
  return RoughThreePartTotal<Topology>(rough, pass.Parts.Parts[pass.Order.TableIndex[position]]);
}

// Positions [Begin, End) of the value order outside which no rough total of the pair
// lies inside the widened band: the total before Begin lies below the rough band's lower
// end, the one at End above its upper end.  The exact total grows with the slot-3 value
// and each rough total lies within 2^-50 of it, so every total before the first and after
// the second lies below and above the widened band, even where roundings put the rough
// totals of near neighbours out of order.  Where to look is guessed from the formula
// solved for slot 3; the guess only saves time, the tests on the rough totals decide.
struct PositionRange {
  int Begin;
  int End;
};

template <int Topology>
PositionRange PositionsReachingBand(const RoughPairTerms& rough, const SearchPass& pass) {
  const Band& band = pass.Limits;
  const int count = pass.Order.Count;
  int begin = PositionOfValue(pass.Order, ThirdValueForTotal<Topology>(rough, band.RoughLower));
  while (begin > 0 && RoughTotalAt<Topology>(rough, pass, begin - 1) >= band.RoughLower) --begin;
  int end = PositionOfValue(pass.Order, ThirdValueForTotal<Topology>(rough, band.RoughUpper));
  if (end < begin) end = begin;
  while (end < count && RoughTotalAt<Topology>(rough, pass, end) <= band.RoughUpper) ++end;
  return {begin, end};
}

// Whatever slot 3 holds, a series total exceeds the pair's term and a parallel one stays
// below it (below the reciprocal of the pair's reciprocals for three in parallel): where
// the band lies beyond that on the rough band, no rough total reaches the widened band.
template <int Topology>
bool BandOutOfReach(const RoughPairTerms& rough, const Band& band) {
  if constexpr (Topology == 2) {
    return rough.Sum > band.RoughUpper;
  } else if constexpr (Topology == 3) {
    return rough.Parallel > band.RoughUpper;
  } else if constexpr (Topology == 4) {
    return rough.Sum < band.RoughLower;
  } else {
    return rough.Reciprocals * band.RoughLower > 1.0;
  }
}

// The slot-3 parts whose rough totals lie inside the widened band, as table indexes in
// loop order: the same parts, in the same order, as a test of every part would give.
template <int Topology>
int CandidatesForThirdSlot(const PartPair& pair, const SearchPass& pass,
                           int (&candidates)[MostPartValues]) {
  const Band& band = pass.Limits;
  if (BandOutOfReach<Topology>(pair.Rough, band)) return 0;
  const PositionRange range = PositionsReachingBand<Topology>(pair.Rough, pass);
  int count = 0;
  for (int position = range.Begin; position < range.End; ++position) {
    const int third = pass.Order.TableIndex[position];
    candidates[count] = third;
    count += LiesWithin(RoughThreePartTotal<Topology>(pair.Rough, pass.Parts.Parts[third]),
                        band.WideLower, band.WideUpper);
  }
  std::sort(candidates, candidates + count);
  return count;
}

template <int Topology>
void SearchThirdSlot(PartPair& pair, SearchPass& pass) {
  int candidates[MostPartValues];
  const int count = CandidatesForThirdSlot<Topology>(pair, pass, candidates);
  for (int n = 0; n < count; ++n) {
    const PartValue& x3 = pass.Parts.Parts[candidates[n]];
    double storedTotal;
    if (RoundsAsReal6(RoughThreePartTotal<Topology>(pair.Rough, x3), storedTotal)) {
      TryDecidedTotal(storedTotal, Topology, pair, x3, pass);
    } else {
      FormTermOfTopology(Topology, pair);
      TryStoredTotal(ThreePartTotal<Topology>(pair.Terms, x3), Topology, pair, x3, pass);
    }
  }
}

void SearchTopologies(const PartValue& x1, const PartValue& x2, SearchPass& pass) {
  PartPair pair{x1, x2, RoughTermsOfPair(x1, x2), {}, 0};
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
    ValueOrder order;
    OrderByValue(parts, order);
    SearchPass pass{BandOfEntry(entry),
                    LoadReal6(entry.EnteredValue),
                    static_cast<double>(LoadReal6(entry.EnteredValue)),
                    parts,
                    order,
                    TwoPartThirdOf(parts),
                    scratch,
                    batch};
    SearchAll(pass);
  }
  WriteSearchClosingMessage(scratch);
  SoundSearchBeep();
  CloseRecordFile(scratch);
}
