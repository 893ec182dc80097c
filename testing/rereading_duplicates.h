// The duplicate test in its plain form: for every candidate the scratch file is read
// again from its first record up to the candidate, each earlier record into the
// record in hand, and the candidate is read back behind them.  Its cost grows with
// the square of the number of records; the tests and benchmarks hold the program's
// indexed TestForDuplicate to it, and the program does not use it.
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "report/duplicates.h"
#include "search/combination_record.h"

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

// The program's TestForDuplicate in that form; it reads neither the file nor more than
// the candidate.
void TestForDuplicateByIndex(DuplicateTestState& state, RecordFile& scratch,
                             CombinationRecord& currentRecord, std::uint8_t topologyIndex);
