// The removal of permuted repeats.  The search accepts every ordered choice of parts,
// so the same parts in another order come back as further records; of each such group
// only the record that stands first in the scratch file gets a row.
//
// A candidate (the record of the section's topology just read, the record in hand) is a
// repeat when some record before it in the file, of any topology, has a bit-identical
// stored Deviation and MatchesEarlierCombination holds for it.  Every equality is
// exact equality of stored six-byte values; there is no tolerance.
//
// TestForDuplicate compares nothing: IndexDeviations, once per report stage, reads the
// file and works out every record's answer, and the test looks it up by the candidate's
// position.  The answers rest on what MatchesEarlierCombination amounts to, SameReal6
// being an equality (so that taking each index at its first match finds a matching
// whenever there is one):
// - a three-part candidate repeats an earlier record iff both have the same Deviation
//   and the same collection of X1, X2, X3, each value counted as often as it occurs
//   (an earlier two-part record takes part with its placeholder X3);
// - a two-part candidate repeats an earlier record iff both have the same Deviation and
//   the earlier X1 and X2 stand at two different places of the candidate's X1, X2, X3
//   (its placeholder X3 included; the earlier X3 plays no part).
// So a record is a repeat iff a record before it holds, under the same Deviation, its
// sorted triple, or as X1 and X2 one of the six ordered pairs of its places: two hash
// tables of first occurrences, filled in file order, tell.  The test support keeps the
// plain form, which rereads every earlier record for every candidate, as the reference
// this one is held to.
#pragma once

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
  // The candidate's X1, X2, X3 and Deviation, as stored.  For a two-part candidate
  // X3 is the placeholder every two-part record of the pass carries.
  Real6 CandidateValues[4] = {};
  bool DuplicateFound = false;
  // For every record of the file, by position - 1, the answers RepeatsAsThreeParts, set
  // when the record would be a repeat as a three-part candidate, and (for records of
  // topology 0 and 1 only, the only two-part candidates) RepeatsAsTwoParts.
  std::vector<std::uint8_t> Repeats;
};

inline constexpr std::uint8_t RepeatsAsTwoParts = 1;
inline constexpr std::uint8_t RepeatsAsThreeParts = 2;

// Where the candidate's Deviation stands in CandidateValues.
inline constexpr int CandidateDeviation = 3;

// The first step of every duplicate test: takes the candidate's values in hand and
// clears DuplicateFound.
void HoldCandidate(DuplicateTestState& state, const CombinationRecord& candidate);

// The key under which a stored value is indexed: equal keys exactly when SameReal6 (a
// zero of any other bytes has key 0).  Its order means nothing beyond being an order.
std::uint64_t StoredValueKey(Real6 value);

// True iff the earlier record's parts (X1, X2, X3) are the candidate's in some order,
// each index of `candidate` (X1, X2, X3, Deviation) taken at its first match: i the
// first with candidate[i] = earlier[0], j the first other than i with candidate[j] =
// earlier[1]; a two-part candidate then matches, a three-part one needs the remaining
// index to hold earlier[2].  For a three-part candidate that is equality of the two
// collections of three values; a two-part candidate may match the earlier X1 or X2
// through its placeholder.
bool MatchesEarlierCombination(const Real6 (&candidate)[4], const Real6 (&earlier)[3],
                               bool twoParts);

// Reads `scratch` from its first record to its end, sets state.Repeats and leaves the
// file reopened at its first record.  REQUIRES: `scratch` open.  Keeps one byte per
// record; while it works it holds 32 bytes per record and a table of 8 to 16 bytes per
// record (about 1.4 MiB for the largest search).  Any bytes in the file are records it
// can index; hostile keys can only make the hash table slow, never wrong.
void IndexDeviations(DuplicateTestState& state, RecordFile& scratch);

// REQUIRES `candidate` the record at state.CandidatePosition, `topologyIndex` its
// topology (0 and 1 have two parts), and IndexDeviations on this file.  Sets
// state.DuplicateFound, which stays false for a position outside the file; the file is
// not touched, so the next sequential read still gives the record after the candidate.
void TestForDuplicate(DuplicateTestState& state, const CombinationRecord& candidate,
                      std::uint8_t topologyIndex);
