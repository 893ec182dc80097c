// The removal of permuted repeats.  The search accepts every ordered choice of parts,
// so the same parts in another order come back as further records; of each such group
// only the record that stands first in the scratch file gets a row.
//
// A candidate (the record of the section's topology just read, the record in hand) is a
// repeat when some record before it in the file, of any topology, has a bit-identical
// stored Deviation and matches it index by index: i the first of the candidate's X1,
// X2, X3 equal to the earlier X1, j the first other than i equal to the earlier X2,
// and for a three-part candidate the one left over equal to the earlier X3
// (MatchesEarlierCombination of the plain form, testing/rereading_duplicates.h).  Every
// equality is exact equality of stored six-byte values; there is no tolerance.
//
// TestForDuplicate compares nothing: IndexDeviations, once per report stage, reads the
// file and works out every record's answer, and the test looks it up by the candidate's
// position.  The answers rest on what the earlier-record comparison amounts to, equality
// of stored values being an equality (so that taking each index at its first match finds
// a matching whenever there is one):
// - a three-part candidate repeats an earlier record iff both have the same Deviation
//   and the same collection of X1, X2, X3, each value counted as often as it occurs
//   (an earlier two-part record takes part with its placeholder X3);
// - a two-part candidate repeats an earlier record iff both have the same Deviation and
//   the earlier X1 and X2 stand at two different places of the candidate's X1, X2, X3
//   (its placeholder X3 included; the earlier X3 plays no part).
// So a record is a repeat iff a record before it holds, under the same Deviation, its
// sorted triple, or as X1 and X2 one of the six ordered pairs of its places: two tables
// of first occurrences, filled in file order, tell.  The test support keeps the plain
// form, which rereads every earlier record for every candidate and compares it index by
// index (testing/rereading_duplicates.h), as the reference this one is held to.
//
// Each table is first a hash table with a budget of probes a few times the number of
// lookups; a file whose keys crowd it past the budget (any bytes can be planted as the
// scratch file) gets the same answers from its keys sorted instead.  So the index costs
// O(n) on the search's own files and O(n log n) on any file at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "numbers/real6.h"
#include "platform/files.h"
#include "search/combination_record.h"

// The state of the test over one report stage.
struct DuplicateTestState {
  // 1-based position in the scratch file of the record just read, whatever its topology;
  // 32 bits, so that the largest searches (well over 32,767 records) complete.
  std::int32_t CandidatePosition = 0;
  bool DuplicateFound = false;
  // For every record of the file, by position - 1, the answers RepeatsAsThreeParts, set
  // when the record would be a repeat as a three-part candidate, and (for records of
  // topology 0 and 1 only, the only two-part candidates) RepeatsAsTwoParts.
  std::vector<std::uint8_t> Repeats;
  // What the last IndexDeviations cost: the keys it compared, in the tables' probes
  // and in the sorts.  The measure of its worst case.
  std::uint64_t KeyComparisons = 0;
  // The answers (RepeatsAsTwoParts, RepeatsAsThreeParts) whose table gave way to the
  // sort in the last IndexDeviations.
  std::uint8_t SortedAnswers = 0;
};

inline constexpr std::uint8_t RepeatsAsTwoParts = 1;
inline constexpr std::uint8_t RepeatsAsThreeParts = 2;

// The key under which a stored value is indexed: equal keys exactly when SameReal6 (a
// zero of any other bytes has key 0).  Its order means nothing beyond being an order.
std::uint64_t StoredValueKey(Real6 value);

// Where a key of the index lands in its hash tables: the hash of a Deviation's key and
// three part keys (the two of a pair and 0), and the number of slots of a table for
// `records` records, a power of two.  A key's first slot is bits 32 and up of its
// hash, masked to the slots.  Told so that the tests and benchmarks can plant files
// whose keys crowd the tables, as any neighbour may.
std::uint64_t IndexHash(std::uint64_t deviationKey, const std::uint64_t (&partKeys)[3]);
std::size_t IndexSlots(std::size_t records);

// Reads `scratch` from its first record to its end, sets state.Repeats and leaves the
// file reopened at its first record.  REQUIRES: `scratch` open.  Keeps one byte per
// record; while it works it holds 32 bytes per record and a table of 8 to 16 bytes per
// record (about 1.4 MiB for the largest search), and 40 more per record when it sorts.
// Any bytes in the file are records it can index; keys that crowd a hash table make it
// sort them, never make it wrong.
void IndexDeviations(DuplicateTestState& state, RecordFile& scratch);

// The most records the index hands back to the report (32 MiB of them; the largest
// search writes about 33,000): a longer file is read again by every section instead.
inline constexpr std::size_t MostKeptRecords = std::size_t{1} << 20;

// IndexDeviations, and the records it reads, in file order, left in `kept` for the
// report's sections, so that the file is read once; when there are more than
// `mostKept` of them, `kept` is left empty, and it never holds more than `mostKept`
// records at a time.  The failures and their places are those of IndexDeviations.
void IndexDeviations(DuplicateTestState& state, RecordFile& scratch,
                     std::vector<CombinationRecord>& kept, std::size_t mostKept);

// REQUIRES the candidate the record at state.CandidatePosition, `topologyIndex` its
// topology (0 and 1 have two parts), and IndexDeviations on this file.  Sets
// state.DuplicateFound from the answers alone, false for a position outside the file;
// neither the file nor the record in hand is touched, so the next sequential read
// still gives the record after the candidate.
void TestForDuplicate(DuplicateTestState& state, std::uint8_t topologyIndex);
