// The removal of permuted repeats.  The search accepts every ordered choice of parts,
// so the same parts in another order come back as further records; of each such group
// only the record that stands first in the scratch file gets a row.
//
// A candidate (the record of the section's topology just read, the record in hand) is a
// repeat when some record before it in the file, of any topology, has a bit-identical
// stored Deviation and MatchesEarlierCombination holds for it.  Every equality is
// exact equality of stored six-byte values; there is no tolerance.
//
// TestForDuplicate looks only at the earlier records that share the candidate's
// Deviation, found in an index built once per report stage that keeps beside each
// position the part values stored there; it never moves the file, and its cost grows
// with the number of records times the size of a group.  The test support keeps the
// plain form, which rereads every earlier record for every candidate, as the
// reference this one is held to.
#pragma once

#include <cstdint>
#include <vector>

#include "numbers/real6.h"
#include "platform/files.h"
#include "search/combination_record.h"

// One index entry: a stored Deviation as a key, the 1-based position of a record that
// holds it, and that record's part values as stored.  Reading them back from the file
// by position would cost a refill of the file's read-ahead for each one.
struct DeviationEntry {
  std::uint64_t Key;
  std::int32_t Position;
  Real6 Parts[3];
};

// The state of the test over one report stage.
struct DuplicateTestState {
  // 1-based position in the scratch file of the record just read, whatever its topology;
  // 32 bits, so that the largest searches (well over 32,767 records) complete.
  std::int32_t CandidatePosition = 0;
  // The candidate's X1, X2, X3 and Deviation, as stored.  For a two-part candidate
  // X3 is the placeholder every two-part record of the pass carries.
  Real6 CandidateValues[4] = {};
  bool DuplicateFound = false;
  // Every record of the file, ordered by Key and then by Position.
  std::vector<DeviationEntry> DeviationIndex;
};

// Where the candidate's Deviation stands in CandidateValues.
inline constexpr int CandidateDeviation = 3;

// The first step of every duplicate test: takes the candidate's values in hand and
// clears DuplicateFound.
void HoldCandidate(DuplicateTestState& state, const CombinationRecord& candidate);

// The key under which a stored value is indexed: equal keys exactly when SameReal6.
std::uint64_t DeviationKey(Real6 deviation);

// True iff the earlier record's parts (X1, X2, X3) are the candidate's in some order,
// each index of `candidate` (X1, X2, X3, Deviation) taken at its first match: i the
// first with candidate[i] = earlier[0], j the first other than i with candidate[j] =
// earlier[1]; a two-part candidate then matches, a three-part one needs the remaining
// index to hold earlier[2].  For a three-part candidate that is equality of the two
// collections of three values; a two-part candidate may match the earlier X1 or X2
// through its placeholder.
bool MatchesEarlierCombination(const Real6 (&candidate)[4], const Real6 (&earlier)[3],
                               bool twoParts);

// Reads `scratch` from its first record to its end into state.DeviationIndex and
// leaves the file reopened at its first record.  REQUIRES: `scratch` open.  Holds
// 32 bytes per record (about 1 MiB for the largest search).
void IndexDeviations(DuplicateTestState& state, RecordFile& scratch);

// REQUIRES `candidate` the record at state.CandidatePosition, `topologyIndex` its
// topology (0 and 1 have two parts), and IndexDeviations on this file.  Sets
// state.DuplicateFound; the file is not touched, so the next sequential read still
// gives the record after the candidate.
void TestForDuplicate(DuplicateTestState& state, const CombinationRecord& candidate,
                      std::uint8_t topologyIndex);
