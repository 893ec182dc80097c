#include "report/duplicates.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>

#include "report/fibonacci_hash.h"

namespace {

constexpr int NoIndex = -1;

// The first index among the candidate's three values, other than `taken`, whose value
// equals `value`.
int FirstMatchingIndex(const Real6 (&candidate)[4], Real6 value, int taken) {
  for (int index = 0; index < 3; ++index)
    if (index != taken && SameReal6(candidate[index], value)) return index;
  return NoIndex;
}

bool CandidateHasTwoParts(std::uint8_t topologyIndex) { return topologyIndex <= 1; }

// One record as the index compares it: the keys of its Deviation and of X1, X2, X3;
// above the Deviation's 48 bits TwoPartsMark for topology 0 or 1, the two-part ones.
struct RecordKeys {
  std::uint64_t DeviationAndMark;
  std::uint64_t Parts[3];
};

constexpr std::uint64_t TwoPartsMark = std::uint64_t{1} << 63;

// What the index looks up: a Deviation and three part keys, or two and 0 for a pair.
struct LookupKey {
  std::uint64_t Deviation;
  std::uint64_t Parts[3];
  bool operator==(const LookupKey&) const = default;
};

RecordKeys KeysOf(const CombinationRecord& record) {
  return {StoredValueKey(record.Deviation) | (record.Topology <= 1 ? TwoPartsMark : 0),
          {StoredValueKey(record.X1), StoredValueKey(record.X2), StoredValueKey(record.X3)}};
}

// Room for every record at once, which halves the index's time natively.  Asked after
// a first record is read, so that an unopened or short file still fails at the end
// test or the read; the count is only a hint, within many times what a search writes.
void ReserveForFile(std::vector<RecordKeys>& records, RecordFile& scratch) {
  constexpr std::int32_t MostReserved = 1 << 20;
  records.reserve(static_cast<std::size_t>(std::clamp(RecordCount(scratch), 1, MostReserved)));
}

// Every record of `scratch` from its first to its end, the file reopened behind them
// at its first record.  A run-time error names its place by the line of the call, so
// the end test, the read and the reopening stay at lines 60, 61 and 67 of this file.
std::vector<RecordKeys> ReadRecordKeys(RecordFile& scratch) {
  std::vector<RecordKeys> records;
  CombinationRecord record;
  while (!AtEndOfFile(scratch)) {
    ReadCombinationRecord(scratch, record);
    if (records.empty()) ReserveForFile(records, scratch);
    records.push_back(KeysOf(record));
  }
  // Those places name a scratch file that ends in part of a record or cannot be
  // reopened, the same in every build, so that two builds' reports compare.
  OpenRecordFile(scratch);
  return records;
}

std::uint64_t DeviationOf(const RecordKeys& record) {
  return record.DeviationAndMark & ~TwoPartsMark;
}

LookupKey PairKey(const RecordKeys& record, int first, int second) {
  return {DeviationOf(record), {record.Parts[first], record.Parts[second], 0}};
}

// The values in ascending order: equal keys are equal collections of three values.
LookupKey TripleKey(const RecordKeys& record) {
  std::uint64_t a = record.Parts[0], b = record.Parts[1], c = record.Parts[2];
  if (a > b) std::swap(a, b);
  if (b > c) std::swap(b, c);
  if (a > b) std::swap(a, b);
  return {DeviationOf(record), {a, b, c}};
}

// The first record (by index into the file's records) of each key put in, in open
// addressing: a slot holds 0 or 1 + that index.  Twice as many slots as records at
// least, so that a probe sequence stays short; KeyOf gives the key of a record put in.
template <LookupKey (*KeyOf)(const RecordKeys&)>
class FirstRecordTable {
 public:
  explicit FirstRecordTable(const std::vector<RecordKeys>& records)
      : Records(records),
        Slots(std::bit_ceil(2 * std::max<std::size_t>(records.size(), 1)), 0),
        Mask(Slots.size() - 1) {}

  // The index of the first record put in with `key`, or `index` itself, put in now,
  // when there is none.
  std::size_t FindOrPut(const LookupKey& key, std::size_t index) {
    std::size_t slot = SlotOf(key);
    for (; Slots[slot] != 0; slot = (slot + 1) & Mask) {
      const std::size_t held = Slots[slot] - 1;
      if (KeyOf(Records[held]) == key) return held;
    }
    Slots[slot] = static_cast<std::uint32_t>(index + 1);
    return index;
  }

  // True iff a record before `index` was put in with `key`.
  bool HasBefore(const LookupKey& key, std::size_t index) const {
    for (std::size_t slot = SlotOf(key); Slots[slot] != 0; slot = (slot + 1) & Mask) {
      const std::size_t held = Slots[slot] - 1;
      if (KeyOf(Records[held]) == key) return held < index;
    }
    return false;
  }

 private:
  std::size_t SlotOf(const LookupKey& key) const {
    std::uint64_t hash = key.Deviation;
    for (std::uint64_t part : key.Parts) hash = Mixed(hash ^ part);
    return static_cast<std::size_t>(Mixed(hash) >> 32) & Mask;
  }
  static std::uint64_t Mixed(std::uint64_t hash) {
    hash *= FibonacciHashMultiplier;
    return hash ^ (hash >> 29);
  }

  const std::vector<RecordKeys>& Records;
  std::vector<std::uint32_t> Slots;
  std::size_t Mask;
};

LookupKey OwnPairKey(const RecordKeys& record) { return PairKey(record, 0, 1); }

// Marks each record that, as a three-part candidate, repeats an earlier one: some earlier
// record has its Deviation and its three values in some order.
void MarkThreePartRepeats(const std::vector<RecordKeys>& records,
                          std::vector<std::uint8_t>& repeats) {
  FirstRecordTable<TripleKey> table(records);
  for (std::size_t index = 0; index < records.size(); ++index)
    if (table.FindOrPut(TripleKey(records[index]), index) != index)
      repeats[index] |= RepeatsAsThreeParts;
}

// The ordered pairs of places among X1, X2, X3 other than (X1, X2), the record's own.
constexpr int OtherPairs[5][2] = {{1, 0}, {0, 2}, {2, 0}, {1, 2}, {2, 1}};

template <typename Table>
bool HasOtherPairBefore(const Table& table, const RecordKeys& record, std::size_t index) {
  for (const auto& pair : OtherPairs)
    if (table.HasBefore(PairKey(record, pair[0], pair[1]), index)) return true;
  return false;
}

// Marks each record of topology 0 or 1 that, as a two-part candidate, repeats an earlier
// one: some earlier record has its Deviation, and as X1 and X2 the values at two
// different places of its X1, X2, X3.  Every record puts in its own (X1, X2).
void MarkTwoPartRepeats(const std::vector<RecordKeys>& records,
                        std::vector<std::uint8_t>& repeats) {
  FirstRecordTable<OwnPairKey> table(records);
  for (std::size_t index = 0; index < records.size(); ++index) {
    const RecordKeys& record = records[index];
    const bool ownPairBefore = table.FindOrPut(OwnPairKey(record), index) != index;
    if ((record.DeviationAndMark & TwoPartsMark) != 0 &&
        (ownPairBefore || HasOtherPairBefore(table, record, index)))
      repeats[index] |= RepeatsAsTwoParts;
  }
}

}  // namespace

void HoldCandidate(DuplicateTestState& state, const CombinationRecord& candidate) {
  state.DuplicateFound = false;
  state.CandidateValues[0] = candidate.X1;
  state.CandidateValues[1] = candidate.X2;
  state.CandidateValues[2] = candidate.X3;
  state.CandidateValues[CandidateDeviation] = candidate.Deviation;
}

std::uint64_t StoredValueKey(Real6 value) {
  // An exponent byte of 0 is zero whatever the other bytes hold; every other value has
  // exactly one six-byte form.
  if (value.Bytes[0] == 0) return 0;
  std::uint64_t key = 0;
  std::memcpy(&key, value.Bytes, sizeof value.Bytes);
  return key;
}

bool MatchesEarlierCombination(const Real6 (&candidate)[4], const Real6 (&earlier)[3],
                               bool twoParts) {
  const int first = FirstMatchingIndex(candidate, earlier[0], NoIndex);
  if (first == NoIndex) return false;
  const int second = FirstMatchingIndex(candidate, earlier[1], first);
  if (second == NoIndex) return false;
  if (twoParts) return true;
  // The indexes are 0, 1 and 2, so the one left over is 3 minus the two taken.
  return SameReal6(candidate[3 - first - second], earlier[2]);
}

void IndexDeviations(DuplicateTestState& state, RecordFile& scratch) {
  const std::vector<RecordKeys> records = ReadRecordKeys(scratch);
  state.Repeats.assign(records.size(), 0);
  MarkThreePartRepeats(records, state.Repeats);
  MarkTwoPartRepeats(records, state.Repeats);
}

void TestForDuplicate(DuplicateTestState& state, const CombinationRecord& candidate,
                      std::uint8_t topologyIndex) {
  HoldCandidate(state, candidate);
  const std::int32_t position = state.CandidatePosition;
  if (position < 1 || static_cast<std::size_t>(position) > state.Repeats.size()) return;
  const std::uint8_t answer =
      CandidateHasTwoParts(topologyIndex) ? RepeatsAsTwoParts : RepeatsAsThreeParts;
  state.DuplicateFound = (state.Repeats[static_cast<std::size_t>(position) - 1] & answer) != 0;
}
