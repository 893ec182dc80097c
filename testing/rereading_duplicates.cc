#include "testing/rereading_duplicates.h"

#include "testing/record_positions.h"

namespace {

constexpr int NoIndex = -1;
// Where the candidate's Deviation stands among its held values.
constexpr int CandidateDeviation = 3;

// The first index among the candidate's three values, other than `taken`, whose value
// equals `value`.
int FirstMatchingIndex(const Real6 (&candidate)[4], Real6 value, int taken) {
  for (int index = 0; index < 3; ++index)
    if (index != taken && SameReal6(candidate[index], value)) return index;
  return NoIndex;
}

bool EarlierRecordMatches(const Real6 (&candidate)[4], const CombinationRecord& earlier,
                          std::uint8_t topologyIndex) {
  const Real6 parts[3] = {earlier.X1, earlier.X2, earlier.X3};
  return SameReal6(earlier.Deviation, candidate[CandidateDeviation]) &&
         MatchesEarlierCombination(candidate, parts, topologyIndex <= 1);
}

}  // namespace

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

void TestForDuplicateByRereading(DuplicateTestState& state, RecordFile& scratch,
                                 CombinationRecord& currentRecord, std::uint8_t topologyIndex) {
  // The candidate's X1, X2, X3 and Deviation held as stored, the first step of the test.
  const Real6 candidate[4] = {currentRecord.X1, currentRecord.X2, currentRecord.X3,
                              currentRecord.Deviation};
  state.DuplicateFound = false;
  OpenRecordFile(scratch);
  for (std::int32_t position = 1; position < state.CandidatePosition && !state.DuplicateFound;
       ++position) {
    ReadCombinationRecord(scratch, currentRecord);
    state.DuplicateFound = EarlierRecordMatches(candidate, currentRecord, topologyIndex);
  }
  // The candidate read again, so that the section's sequential reading goes on behind it.
  SeekRecord(scratch, state.CandidatePosition - 1);
  ReadCombinationRecord(scratch, currentRecord);
}

void TestForDuplicateByIndex(DuplicateTestState& state, RecordFile&, CombinationRecord&,
                             std::uint8_t topologyIndex) {
  TestForDuplicate(state, topologyIndex);
}
