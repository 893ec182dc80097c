/*
 * Looks for an earlier duplicate of a candidate by reading the scratch file from its start, and
 * wraps the indexed test in the same signature. The candidate is held in the state first, because
 * the scan overwrites the record in hand.
 */
#include "testing/rereading_duplicates.h"

#include "testing/record_positions.h"

namespace {

bool EarlierRecordMatches(const DuplicateTestState& state, const CombinationRecord& earlier,
                          std::uint8_t topologyIndex) {
  const Real6 parts[3] = {earlier.X1, earlier.X2, earlier.X3};
  // The cheap comparison of deviations comes first; the parts are compared only when it succeeds.
  return SameReal6(earlier.Deviation, state.CandidateValues[CandidateDeviation]) &&
         MatchesEarlierCombination(state.CandidateValues, parts, topologyIndex <= 1);
}

}  // namespace

void TestForDuplicateByRereading(DuplicateTestState& state, RecordFile& scratch,
                                 CombinationRecord& currentRecord, std::uint8_t topologyIndex) {
  HoldCandidate(state, currentRecord);
  OpenRecordFile(scratch);
  // Positions count from 1, so the scan ends just before the candidate.
  for (std::int32_t position = 1; position < state.CandidatePosition && !state.DuplicateFound;
       ++position) {
    ReadCombinationRecord(scratch, currentRecord);
    state.DuplicateFound = EarlierRecordMatches(state, currentRecord, topologyIndex);
  }
  // The candidate read again, so that the section's sequential reading goes on behind it.
  SeekRecord(scratch, state.CandidatePosition - 1);
  // SeekRecord counts from 0, hence the position less one above.
  ReadCombinationRecord(scratch, currentRecord);
}

void TestForDuplicateByIndex(DuplicateTestState& state, RecordFile&,
                             CombinationRecord& currentRecord, std::uint8_t topologyIndex) {
  TestForDuplicate(state, currentRecord, topologyIndex);
}
