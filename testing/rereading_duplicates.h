// The duplicate test in its plain form: for every candidate the scratch file is read
// again from its first record up to the candidate, each earlier record into the
// record in hand and compared with the candidate's values index by index, and the
// candidate is read back behind them.  Its cost grows with the square of the number of
// records; the tests and benchmarks hold the program's indexed TestForDuplicate to it,
// and the program does not use it (report/duplicates.h says why both agree).
#pragma once

#include <cstdint>

#include "numbers/real6.h"
#include "platform/files.h"
#include "report/duplicates.h"
#include "search/combination_record.h"

// True iff the earlier record's parts (X1, X2, X3) are the candidate's in some order,
// each index of `candidate` (X1, X2, X3, Deviation) taken at its first match: i the
// first with candidate[i] = earlier[0], j the first other than i with candidate[j] =
// earlier[1]; a two-part candidate then matches, a three-part one needs the remaining
// index to hold earlier[2].  For a three-part candidate that is equality of the two
// collections of three values; a two-part candidate may match the earlier X1 or X2
// through its placeholder.
bool MatchesEarlierCombination(const Real6 (&candidate)[4], const Real6 (&earlier)[3],
                               bool twoParts);

// REQUIRES the candidate in `currentRecord`, its position in state.CandidatePosition,
// `scratch` positioned just after it, and `topologyIndex` its topology (0 and 1 have two
// parts).  Sets state.DuplicateFound; on return `currentRecord` holds the candidate
// again and the next sequential read gives the record after it.
void TestForDuplicateByRereading(DuplicateTestState& state, RecordFile& scratch,
                                 CombinationRecord& currentRecord, std::uint8_t topologyIndex);

// Either version as a section pass calls it, so that tests and benchmarks can take one
// or the other: the state, the file, the record in hand and the section's topology.
using DuplicateTestFunction = void (*)(DuplicateTestState&, RecordFile&, CombinationRecord&,
                                       std::uint8_t);

// The program's TestForDuplicate in that form; it reads neither the file nor the
// record in hand.
void TestForDuplicateByIndex(DuplicateTestState& state, RecordFile& scratch,
                             CombinationRecord& currentRecord, std::uint8_t topologyIndex);
