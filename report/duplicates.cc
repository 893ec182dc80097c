#include "report/duplicates.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>

#include "report/fibonacci_hash.h"

namespace {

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

// Of topology 0 or 1, as the record's mark says.
bool HasTwoParts(const RecordKeys& record) { return (record.DeviationAndMark & TwoPartsMark) != 0; }

// Key comparisons a hash table may make per lookup, on average over its lookups so far,
// before it gives way to the sort.  With at most half its slots taken a lookup makes
// about 1.5 on average when the keys spread; the slack lets the first few be long.
constexpr std::int64_t ProbesPerLookup = 3;
constexpr std::int64_t ProbeSlack = 64;

// Room for every record at once, which halves the index's time natively.  Asked after
// a first record is read, so that an unopened or short file still fails at the end
// test or the read; the count is only a hint, within many times what a search writes.
// The records themselves get room when they are to be kept, up to `mostKept`.
void ReserveForFile(std::vector<RecordKeys>& records, std::vector<CombinationRecord>& kept,
                    std::size_t mostKept, RecordFile& scratch) {
  constexpr std::int32_t MostReserved = 1 << 20;
  const auto count = static_cast<std::size_t>(std::clamp(RecordCount(scratch), 1, MostReserved));
  records.reserve(count);
  if (count <= mostKept) kept.reserve(count);
}

// Keeps `record` behind the others while there are at most `mostKept`; past them, lets
// all go for good (`keeping` false).
void Keep(const CombinationRecord& record, std::vector<CombinationRecord>& kept,
          std::size_t mostKept, bool& keeping) {
  if (!keeping) return;
  if (kept.size() < mostKept) {
    kept.push_back(record);
    return;
  }
  keeping = false;
  std::vector<CombinationRecord>().swap(kept);
}

// Every record of `scratch` from its first to its end, the file reopened behind them
// at its first record; the records themselves in `kept`, as IndexDeviations says.  A
// file that ends in part of a record stops the program at the read, with 100, before
// anything of the page is written.
std::vector<RecordKeys> ReadRecordKeys(RecordFile& scratch, std::vector<CombinationRecord>& kept,
                                       std::size_t mostKept) {
  std::vector<RecordKeys> records;
  CombinationRecord record;
  kept.clear();
  bool keeping = true;
  while (!AtEndOfFile(scratch)) {
    ReadCombinationRecord(scratch, record);
    if (records.empty()) ReserveForFile(records, kept, mostKept, scratch);
    records.push_back(KeysOf(record));
    Keep(record, kept, mostKept, keeping);
  }
  // The first section pass reads from the first record again, as every later one
  // does after the file is reopened at its end.
  OpenRecordFile(scratch);
  return records;
}

std::uint64_t DeviationOf(const RecordKeys& record) {
  return record.DeviationAndMark & ~TwoPartsMark;
}

// The two values at places `first` and `second`, the lower first: equal keys are equal
// collections of two values.
LookupKey PairKey(const RecordKeys& record, int first, int second) {
  const std::uint64_t a = record.Parts[first], b = record.Parts[second];
  return {DeviationOf(record), {std::min(a, b), std::max(a, b), 0}};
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
// addressing: a slot holds 0 or 1 + that index.  KeyOf gives the key of a record put
// in.  Past its budget of probes the table gives up (GaveUp), and what it answered is
// void.
template <LookupKey (*KeyOf)(const RecordKeys&)>
class FirstRecordTable {
 public:
  explicit FirstRecordTable(const std::vector<RecordKeys>& records)
      : Records(records), Slots(IndexSlots(records.size()), 0), Mask(Slots.size() - 1) {}

  // The index of the first record put in with `key`, or `index` itself, put in now,
  // when there is none.
  std::size_t FindOrPut(const LookupKey& key, std::size_t index) {
    std::size_t slot = StartLookup(key);
    for (; Slots[slot] != 0 && Probe(); slot = (slot + 1) & Mask) {
      const std::size_t held = Slots[slot] - 1;
      if (KeyOf(Records[held]) == key) return held;
    }
    Slots[slot] = static_cast<std::uint32_t>(index + 1);
    return index;
  }

  // True iff a record before `index` was put in with `key`.
  bool HasBefore(const LookupKey& key, std::size_t index) {
    for (std::size_t slot = StartLookup(key); Slots[slot] != 0 && Probe();
         slot = (slot + 1) & Mask) {
      const std::size_t held = Slots[slot] - 1;
      if (KeyOf(Records[held]) == key) return held < index;
    }
    return false;
  }

  bool GaveUp() const { return Credit < 0; }
  // The probes made: all the credit given less what is left (a table that gave up
  // counts its last refused probes too).
  std::uint64_t Comparisons() const {
    return static_cast<std::uint64_t>(ProbeSlack + ProbesPerLookup * CreditedLookups - Credit);
  }

 private:
  // Every lookup adds to the probes the table may still make, until they run out once.
  std::size_t StartLookup(const LookupKey& key) {
    if (Credit >= 0) {
      Credit += ProbesPerLookup;
      ++CreditedLookups;
    }
    return static_cast<std::size_t>(IndexHash(key.Deviation, key.Parts) >> 32) & Mask;
  }
  // Takes the credit for the comparison about to be made; false once the probes have
  // run out, which ends this probe sequence and every later one.
  bool Probe() { return --Credit >= 0; }

  const std::vector<RecordKeys>& Records;
  std::vector<std::uint32_t> Slots;
  std::size_t Mask;
  std::int64_t CreditedLookups = 0;
  std::int64_t Credit = ProbeSlack;
};

// A key and the index of the record it comes from, ordered by key and then by index, so
// that the first of each run of equal keys is its first occurrence in the file.
struct KeyAndIndex {
  LookupKey Key;
  std::size_t Index;
};

bool KeyBefore(const LookupKey& a, const LookupKey& b) {
  if (a.Deviation != b.Deviation) return a.Deviation < b.Deviation;
  return std::lexicographical_compare(a.Parts, a.Parts + 3, b.Parts, b.Parts + 3);
}

// Every record's key sorted, the comparisons counted in `comparisons`.
template <LookupKey (*KeyOf)(const RecordKeys&)>
std::vector<KeyAndIndex> SortedKeys(const std::vector<RecordKeys>& records,
                                    std::uint64_t& comparisons) {
  std::vector<KeyAndIndex> sorted(records.size());
  for (std::size_t index = 0; index < records.size(); ++index)
    sorted[index] = {KeyOf(records[index]), index};
  std::sort(sorted.begin(), sorted.end(),
            [&comparisons](const KeyAndIndex& a, const KeyAndIndex& b) {
              ++comparisons;
              if (a.Key == b.Key) return a.Index < b.Index;
              return KeyBefore(a.Key, b.Key);
            });
  return sorted;
}

// The index of the first record with `key` in `sorted`, or none.
std::optional<std::size_t> FirstWithKey(const std::vector<KeyAndIndex>& sorted,
                                        const LookupKey& key, std::uint64_t& comparisons) {
  const auto first =
      std::partition_point(sorted.begin(), sorted.end(), [&](const KeyAndIndex& entry) {
        ++comparisons;
        return KeyBefore(entry.Key, key);
      });
  if (first == sorted.end() || !(first->Key == key)) return std::nullopt;
  return first->Index;
}

LookupKey OwnPairKey(const RecordKeys& record) { return PairKey(record, 0, 1); }

void ClearAnswers(std::vector<std::uint8_t>& repeats, std::uint8_t answer) {
  for (std::uint8_t& repeat : repeats) repeat &= static_cast<std::uint8_t>(~answer);
}

// Marks each record that, as a three-part candidate, repeats an earlier one: some earlier
// record has its Deviation and its three values in some order.  False when the table
// gave up.
bool MarkThreePartRepeatsByHash(const std::vector<RecordKeys>& records,
                                std::vector<std::uint8_t>& repeats, std::uint64_t& comparisons) {
  FirstRecordTable<TripleKey> table(records);
  for (std::size_t index = 0; index < records.size() && !table.GaveUp(); ++index)
    if (table.FindOrPut(TripleKey(records[index]), index) != index)
      repeats[index] |= RepeatsAsThreeParts;
  comparisons += table.Comparisons();
  return !table.GaveUp();
}

// The same marks from the sorted keys: every key after the first of its run repeats it.
void MarkThreePartRepeatsBySort(const std::vector<RecordKeys>& records,
                                std::vector<std::uint8_t>& repeats, std::uint64_t& comparisons) {
  ClearAnswers(repeats, RepeatsAsThreeParts);
  const std::vector<KeyAndIndex> sorted = SortedKeys<TripleKey>(records, comparisons);
  for (std::size_t at = 1; at < sorted.size(); ++at)
    if (sorted[at].Key == sorted[at - 1].Key) repeats[sorted[at].Index] |= RepeatsAsThreeParts;
}

// The pairs of places among X1, X2, X3 other than X1 and X2, the record's own.  The
// earlier X1 and X2 stand at two different places of the candidate's iff they are, as
// a collection of two values, the values at one of its three pairs of places: each
// pair of places gives both orders.
constexpr int OtherPairs[2][2] = {{0, 2}, {1, 2}};

// Marks each record of topology 0 or 1 that, as a two-part candidate, repeats an earlier
// one: some earlier record has its Deviation, and as X1 and X2 the values at two
// different places of its X1, X2, X3.  Every record puts in its own X1 and X2.  False
// when the table gave up.
bool MarkTwoPartRepeatsByHash(const std::vector<RecordKeys>& records,
                              std::vector<std::uint8_t>& repeats, std::uint64_t& comparisons) {
  FirstRecordTable<OwnPairKey> table(records);
  for (std::size_t index = 0; index < records.size() && !table.GaveUp(); ++index) {
    const RecordKeys& record = records[index];
    bool repeat = table.FindOrPut(OwnPairKey(record), index) != index;
    for (const auto& pair : OtherPairs)
      repeat = repeat ||
               (HasTwoParts(record) && table.HasBefore(PairKey(record, pair[0], pair[1]), index));
    if (HasTwoParts(record) && repeat) repeats[index] |= RepeatsAsTwoParts;
  }
  comparisons += table.Comparisons();
  return !table.GaveUp();
}

// The same marks from the sorted own pairs: a record whose own pair is not the first of
// its run repeats, and so does one whose other pairs of places have a run whose first
// record stands before it.
void MarkTwoPartRepeatsBySort(const std::vector<RecordKeys>& records,
                              std::vector<std::uint8_t>& repeats, std::uint64_t& comparisons) {
  ClearAnswers(repeats, RepeatsAsTwoParts);
  const std::vector<KeyAndIndex> sorted = SortedKeys<OwnPairKey>(records, comparisons);
  for (std::size_t at = 1; at < sorted.size(); ++at)
    if (sorted[at].Key == sorted[at - 1].Key) repeats[sorted[at].Index] |= RepeatsAsTwoParts;
  auto before = [&](const LookupKey& key, std::size_t index) {
    const std::optional<std::size_t> first = FirstWithKey(sorted, key, comparisons);
    return first && *first < index;
  };
  for (std::size_t index = 0; index < records.size(); ++index) {
    const RecordKeys& record = records[index];
    if (!HasTwoParts(record)) {
      repeats[index] &= static_cast<std::uint8_t>(~RepeatsAsTwoParts);
      continue;
    }
    bool repeat = (repeats[index] & RepeatsAsTwoParts) != 0;
    for (const auto& pair : OtherPairs)
      repeat = repeat || before(PairKey(record, pair[0], pair[1]), index);
    if (repeat) repeats[index] |= RepeatsAsTwoParts;
  }
}

std::uint64_t Mixed(std::uint64_t hash) {
  hash *= 0x9E3779B97F4A7C15u;
  return hash ^ (hash >> 29);
}

}  // namespace

std::uint64_t StoredValueKey(Real6 value) {
  // An exponent byte of 0 is zero whatever the other bytes hold; every other value has
  // exactly one six-byte form.
  if (value.Bytes[0] == 0) return 0;
  std::uint64_t key = 0;
  std::memcpy(&key, value.Bytes, sizeof value.Bytes);
  return key;
}

std::uint64_t IndexHash(std::uint64_t deviationKey, const std::uint64_t (&partKeys)[3]) {
  std::uint64_t hash = deviationKey;
  for (std::uint64_t part : partKeys) hash = Mixed(hash ^ part);
  return Mixed(hash);
}

// At most half the slots taken keeps the probe sequences short.
std::size_t IndexSlots(std::size_t records) {
  return std::bit_ceil(2 * std::max<std::size_t>(records, 1));
}

void IndexDeviations(DuplicateTestState& state, RecordFile& scratch) {
  std::vector<CombinationRecord> none;
  IndexDeviations(state, scratch, none, 0);
}

void IndexDeviations(DuplicateTestState& state, RecordFile& scratch,
                     std::vector<CombinationRecord>& kept, std::size_t mostKept) {
  const std::vector<RecordKeys> records = ReadRecordKeys(scratch, kept, mostKept);
  state.Repeats.assign(records.size(), 0);
  state.KeyComparisons = 0;
  state.SortedAnswers = 0;
  if (!MarkThreePartRepeatsByHash(records, state.Repeats, state.KeyComparisons)) {
    MarkThreePartRepeatsBySort(records, state.Repeats, state.KeyComparisons);
    state.SortedAnswers |= RepeatsAsThreeParts;
  }
  if (!MarkTwoPartRepeatsByHash(records, state.Repeats, state.KeyComparisons)) {
    MarkTwoPartRepeatsBySort(records, state.Repeats, state.KeyComparisons);
    state.SortedAnswers |= RepeatsAsTwoParts;
  }
}

void TestForDuplicate(DuplicateTestState& state, std::uint8_t topologyIndex) {
  state.DuplicateFound = false;
  const std::int32_t position = state.CandidatePosition;
  if (position < 1 || static_cast<std::size_t>(position) > state.Repeats.size()) return;
  const std::uint8_t answer =
      CandidateHasTwoParts(topologyIndex) ? RepeatsAsTwoParts : RepeatsAsThreeParts;
  state.DuplicateFound = (state.Repeats[static_cast<std::size_t>(position) - 1] & answer) != 0;
}
