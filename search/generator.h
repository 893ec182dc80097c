// The exhaustive search: every combination of two or three E12 parts over the decade
// range in the six topologies; each one whose stored total lies inside the
// band (both ends included) is appended to the scratch file in loop order.  The part
// values come from the pass's table, what depends on slots 1 and 2 alone is worked
// out once per pair, and only a total that can lie inside the band is stored.  Most
// totals and deviations are stored from their double forms, where these provably round
// to the same six-byte reals (numbers/nearby_real6.h), the rest in extended; the
// records are those of evaluating and storing every total as written below.
//
// Topologies and their totals, evaluated in extended precision in exactly this order:
//   0  X1 + X2                        3  ((X1 * X2) / (X1 + X2)) + X3
//   1  (X1 * X2) / (X1 + X2)          4  ((X1 + X2) * X3) / ((X1 + X2) + X3)
//   2  (X1 + X2) + X3                 5  1.0 / ((1.0 / X1 + 1.0 / X2) + 1.0 / X3)
#pragma once

#include "entry/value_entry.h"
#include "numbers/real6.h"
#include "platform/files.h"
#include "search/combination_record.h"
#include "search/e12_series.h"

// The total of `topology` for the part values x1, x2, x3, each operation in
// extended precision in the order above; the caller stores it once.
inline Extended CombinationTotal(int topology, Extended x1, Extended x2, Extended x3) {
  switch (topology) {
    case 0:
      return x1 + x2;
    case 1:
      return (x1 * x2) / (x1 + x2);
    case 2:
      return (x1 + x2) + x3;
    case 3:
      return ((x1 * x2) / (x1 + x2)) + x3;
    case 4:
      return ((x1 + x2) * x3) / ((x1 + x2) + x3);
    default:
      return 1.0_x / ((1.0_x / x1 + 1.0_x / x2) + 1.0_x / x3);
  }
}

// The same totals as the search forms them: the terms of slots 1 and 2 once per pair,
// the reciprocal of slot 3 from its table entry.  Each term is the very subexpression
// of the formula above, in the same operations and order, so every total is bit for
// bit the one CombinationTotal gives for the same part values.
struct PairTerms {
  Extended Sum;          // X1 + X2
  Extended Parallel;     // (X1 * X2) / (X1 + X2)
  Extended Reciprocals;  // 1.0 / X1 + 1.0 / X2
};

// The part values are widened first: every operation is an extended one.  Each term
// may be formed on its own, with the same bits.
inline Extended PairSum(const PartValue& x1, const PartValue& x2) {
  const Extended v1 = x1.Value;
  const Extended v2 = x2.Value;
  return v1 + v2;
}

inline Extended PairParallel(const PartValue& x1, const PartValue& x2) {
  const Extended v1 = x1.Value;
  const Extended v2 = x2.Value;
  return (v1 * v2) / (v1 + v2);
}

inline Extended PairReciprocals(const PartValue& x1, const PartValue& x2) {
  return x1.Reciprocal + x2.Reciprocal;
}

inline PairTerms TermsOfPair(const PartValue& x1, const PartValue& x2) {
  return {PairSum(x1, x2), PairParallel(x1, x2), PairReciprocals(x1, x2)};
}

inline Extended TwoPartTotal(int topology, const PairTerms& pair) {
  return topology == 0 ? pair.Sum : pair.Parallel;
}

template <int Topology>
Extended ThreePartTotal(const PairTerms& pair, const PartValue& x3) {
  static_assert(Topology >= 2 && Topology < TopologyCount);
  const Extended v3 = x3.Value;
  if constexpr (Topology == 2) {
    return pair.Sum + v3;
  } else if constexpr (Topology == 3) {
    return pair.Parallel + v3;
  } else if constexpr (Topology == 4) {
    return (pair.Sum * v3) / (pair.Sum + v3);
  } else {
    return 1.0_x / (pair.Reciprocals + x3.Reciprocal);
  }
}

// Re-creates `scratch`, searches over the decades and the band of `entry`, shows the
// progress on row 8 and the number of accepted combinations on row 7 with a 1000 Hz
// beep, and closes the file.  REQUIRES: `scratch` bound to its name.
void GenerateCombinations(const Entry& entry, RecordFile& scratch);
