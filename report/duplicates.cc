#include "report/duplicates.h"

#include <algorithm>

#include "platform/files.h"

namespace {

constexpr int NoIndex = -1;

bool KeyThenPositionBefore(const DeviationEntry& a, const DeviationEntry& b) {
  if (a.Key != b.Key) return a.Key < b.Key;
  return a.Position < b.Position;
}

// The first index among the candidate's three values, other than `taken`, whose value
// equals `value`.
int FirstMatchingIndex(const Real6 (&candidate)[4], Real6 value, int taken) {
  for (int index = 0; index < 3; ++index)
    if (index != taken && SameReal6(candidate[index], value)) return index;
  return NoIndex;
}

bool CandidateHasTwoParts(std::uint8_t topologyIndex) { return topologyIndex <= 1; }

}  // namespace

void HoldCandidate(DuplicateTestState& state, const CombinationRecord& candidate) {
  state.DuplicateFound = false;
  state.CandidateValues[0] = candidate.X1;
  state.CandidateValues[1] = candidate.X2;
  state.CandidateValues[2] = candidate.X3;
  state.CandidateValues[CandidateDeviation] = candidate.Deviation;
}

std::uint64_t DeviationKey(Real6 deviation) {
  // An exponent byte of 0 is zero whatever the other bytes hold; every other value has
  // exactly one six-byte form.
  if (deviation.Bytes[0] == 0) return 0;
  std::uint64_t key = 0;
  for (std::uint8_t byte : deviation.Bytes) key = (key << 8) | byte;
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
  state.DeviationIndex.clear();
  CombinationRecord record;
  std::int32_t position = 0;
  while (!AtEndOfFile(scratch)) {
    ReadCombinationRecord(scratch, record);
    ++position;
    state.DeviationIndex.push_back(
        {DeviationKey(record.Deviation), position, {record.X1, record.X2, record.X3}});
  }
  std::sort(state.DeviationIndex.begin(), state.DeviationIndex.end(), KeyThenPositionBefore);
  OpenRecordFile(scratch);
}

void TestForDuplicate(DuplicateTestState& state, const CombinationRecord& candidate,
                      std::uint8_t topologyIndex) {
  HoldCandidate(state, candidate);
  const DeviationEntry first{DeviationKey(state.CandidateValues[CandidateDeviation]), 0, {}};
  auto entry = std::lower_bound(state.DeviationIndex.begin(), state.DeviationIndex.end(), first,
                                KeyThenPositionBefore);
  // Equal keys are equal stored deviations, so only the parts are left to compare.
  for (; entry != state.DeviationIndex.end() && entry->Key == first.Key &&
         entry->Position < state.CandidatePosition && !state.DuplicateFound;
       ++entry) {
    state.DuplicateFound = MatchesEarlierCombination(state.CandidateValues, entry->Parts,
                                                     CandidateHasTwoParts(topologyIndex));
  }
}
