#include "report/duplicates.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "numbers/run_time_error.h"
#include "testing/crowding_records.h"
#include "testing/report_test_fixture.h"
#include "testing/rereading_duplicates.h"
#include "testing/working_directory.h"

namespace {

Real6 Value(Extended x) { return StoreReal6(x); }

// The same number with the lowest fraction bit flipped: a Deviation one last bit away.
// Zero has no last bit to flip.
Real6 LastBitAway(Real6 value) {
  EXPECT_NE(value.Bytes[0], 0) << "a zero deviation";
  value.Bytes[1] ^= 1;
  return value;
}

bool Matches(const Extended (&candidate)[3], const Extended (&earlier)[3], bool twoParts) {
  const Real6 held[4] = {Value(candidate[0]), Value(candidate[1]), Value(candidate[2]),
                         Value(0.0_x)};
  const Real6 parts[3] = {Value(earlier[0]), Value(earlier[1]), Value(earlier[2])};
  return MatchesEarlierCombination(held, parts, twoParts);
}

TEST(MatchesEarlierCombinationTest, FollowsTheFirstMatchRule) {
  const struct {
    const char* Why;
    Extended Candidate[3];
    Extended Earlier[3];
    bool TwoParts;
    bool Match;
  } cases[] = {
      {"repeated values, same counts", {10, 10, 22}, {22, 10, 10}, false, true},
      {"a repeated value must occur equally often", {10, 10, 22}, {10, 22, 22}, false, false},
      {"parallel pair swapped", {33, 12, 47}, {12, 33, 47}, false, true},
      {"reversed, three parts", {47, 33, 12}, {12, 33, 47}, false, true},
      {"one value differs", {12, 33, 47}, {12, 33, 56}, false, false},
      {"two parts ignore the third", {82, 12, 1}, {12, 82, 56}, true, true},
      {"two parts, X2 missing", {82, 12, 1}, {12, 47, 1}, true, false},
      {"two parts, one value cannot serve twice", {82, 12, 1}, {82, 82, 1}, true, false},
      {"two parts match through the placeholder", {82, 1, 1}, {1, 82, 47}, true, true},
      {"placeholder counts once per place", {12, 82, 1}, {1, 1, 1}, true, false},
      {"three parts against a two-part record's placeholder",
       {12, 82, 1},
       {82, 12, 1},
       false,
       true},
      {"three parts compare X3 even when it is a placeholder",
       {12, 82, 10},
       {82, 12, 1},
       false,
       false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Matches(c.Candidate, c.Earlier, c.TwoParts), c.Match) << c.Why;
}

// What the rule amounts to: for three parts the two collections of values are equal;
// for two parts the earlier X1 and X2 stand at two different places among the three
// held values.  Checked over every choice from three values.
TEST(MatchesEarlierCombinationTest, AmountsToEqualCollectionsOrTwoPlaces) {
  const Extended pool[] = {1.0_x, 2.2_x, 4.7_x};
  struct Triple {
    Extended Values[3];
  };
  std::vector<Triple> triples;
  for (Extended a : pool)
    for (Extended b : pool)
      for (Extended c : pool) triples.push_back({{a, b, c}});
  for (const Triple& candidate : triples) {
    for (const Triple& earlier : triples) {
      const auto& c = candidate.Values;
      const auto& e = earlier.Values;
      std::vector<Extended> sortedCandidate(c, c + 3);
      std::vector<Extended> sortedEarlier(e, e + 3);
      std::sort(sortedCandidate.begin(), sortedCandidate.end());
      std::sort(sortedEarlier.begin(), sortedEarlier.end());
      bool twoPlaces = false;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          twoPlaces = twoPlaces || (i != j && c[i] == e[0] && c[j] == e[1]);
      EXPECT_EQ(Matches(c, e, false), sortedCandidate == sortedEarlier);
      EXPECT_EQ(Matches(c, e, true), twoPlaces);
    }
  }
}

TEST(StoredValueKeyTest, EqualExactlyForTheSameStoredNumber) {
  Real6 zeroWithLeftovers = Value(0.0_x);
  zeroWithLeftovers.Bytes[3] = 0x5A;  // exponent byte 0: still zero
  EXPECT_EQ(StoredValueKey(zeroWithLeftovers), StoredValueKey(Value(0.0_x)));
  EXPECT_NE(StoredValueKey(Value(0.01_x)), StoredValueKey(Value(-0.01_x)));
  EXPECT_NE(StoredValueKey(Value(0.01_x)), StoredValueKey(LastBitAway(Value(0.01_x))));
  EXPECT_NE(StoredValueKey(Value(0.0_x)), StoredValueKey(Value(1.0_x)));
}

// --- The test over a scratch file, the fast version and the literal one ------------

struct DuplicateTestVersion {
  const char* Name;
  DuplicateTestFunction Test;
};

void PrintTo(const DuplicateTestVersion& version, std::ostream* out) { *out << version.Name; }

const DuplicateTestVersion Versions[] = {{"Indexed", TestForDuplicateByIndex},
                                         {"Rereading", TestForDuplicateByRereading}};

// Runs the six section passes as the report does, with `test` for each candidate, and
// returns for every record of the file, by position, whether it was dropped.  Checks
// on the way that each test hands the candidate back and leaves the file behind it.
std::vector<bool> DroppedRecords(const std::vector<CombinationRecord>& records,
                                 DuplicateTestFunction test) {
  std::vector<bool> dropped(records.size(), false);
  DuplicateTestState state;
  CombinationRecord currentRecord;
  OpenRecordFile(TestScratchFile);
  IndexDeviations(state, TestScratchFile);
  for (std::uint8_t topologyIndex = 0; topologyIndex < TopologyCount; ++topologyIndex) {
    state.CandidatePosition = 0;
    while (!AtEndOfFile(TestScratchFile)) {
      ++state.CandidatePosition;
      ReadCombinationRecord(TestScratchFile, currentRecord);
      const std::size_t at = static_cast<std::size_t>(state.CandidatePosition - 1);
      EXPECT_TRUE(SameRecord(currentRecord, records[at])) << "sequential read at " << at;
      if (currentRecord.Topology != topologyIndex) continue;
      test(state, TestScratchFile, currentRecord, topologyIndex);
      EXPECT_TRUE(SameRecord(currentRecord, records[at])) << "candidate back at " << at;
      dropped[at] = state.DuplicateFound;
    }
    OpenRecordFile(TestScratchFile);
  }
  CloseRecordFile(TestScratchFile);
  return dropped;
}

class DuplicateFileTest : public ReportTest,
                          public testing::WithParamInterface<DuplicateTestVersion> {
 protected:
  std::vector<bool> Dropped(const std::vector<CombinationRecord>& records) {
    WriteScratchFile(records);
    return DroppedRecords(records, GetParam().Test);
  }
};

// The entry 94: 12 + 82 comes first in the search, so it is shown and 82 + 12 is
// dropped; 47 + 47 is one record and shown.
TEST_P(DuplicateFileTest, KeepsTheFirstOfAPairOfPermutations) {
  const std::vector<CombinationRecord> records = {
      RecordOf(0, {12, 1}, {82, 1}),
      RecordOf(0, {47, 1}, {47, 1}),
      RecordOf(0, {82, 1}, {12, 1}),
  };
  EXPECT_EQ(Dropped(records), (std::vector<bool>{false, false, true}));
}

TEST_P(DuplicateFileTest, NeverDropsTheFirstRecord) {
  EXPECT_EQ(Dropped({RecordOf(2, {22, 1}, {33, 1}, {39, 1})}), std::vector<bool>{false});
}

// (a || b) + c against (b || a) + c: the same bits, so a repeat; (c || b) + a has
// another total and stays.
TEST_P(DuplicateFileTest, SwappedParallelPairIsARepeat) {
  const std::vector<CombinationRecord> records = {
      RecordOf(3, {120, 2}, {390, 2}, {2.2_x, 0}),
      RecordOf(3, {390, 2}, {120, 2}, {2.2_x, 0}),
      RecordOf(3, {2.2_x, 0}, {390, 2}, {120, 2}),
  };
  EXPECT_EQ(Dropped(records), (std::vector<bool>{false, true, false}));
}

TEST_P(DuplicateFileTest, ADeviationOneLastBitAwayIsNoRepeat) {
  std::vector<CombinationRecord> records = {
      RecordOf(2, {22, 1}, {33, 1}, {47, 1}),
      RecordOf(2, {47, 1}, {22, 1}, {33, 1}),
  };
  records[1].Deviation = LastBitAway(records[0].Deviation);
  EXPECT_EQ(Dropped(records), (std::vector<bool>{false, false}));
}

// An earlier record of another topology with the same values and bits drops the
// candidate: the earlier record's topology is not looked at.
TEST_P(DuplicateFileTest, AMatchInAnotherTopologyDropsTheCandidate) {
  std::vector<CombinationRecord> records = {
      RecordOf(0, {12, 1}, {82, 1}), RecordOf(1, {82, 1}, {12, 1}),
      RecordOf(5, {1, 0}, {82, 1}, {12, 1}),  // the two-part record's placeholder is 1
  };
  records[1].Deviation = records[0].Deviation;
  records[2].Deviation = records[0].Deviation;
  EXPECT_EQ(Dropped(records), (std::vector<bool>{false, true, true}));
}

class IndexedDuplicateTest : public ReportTest {};

// The answers are held for the file's positions only: a position outside it is looked
// up nowhere and is no repeat, whatever the record in hand.
TEST_F(IndexedDuplicateTest, NoRepeatAtAPositionOutsideTheFile) {
  const CombinationRecord record = RecordOf(0, {12, 1}, {82, 1});
  WriteScratchFile({record, record});
  DuplicateTestState state;
  OpenRecordFile(TestScratchFile);
  IndexDeviations(state, TestScratchFile);
  CloseRecordFile(TestScratchFile);
  for (std::int32_t position : {0, -1, 3, std::numeric_limits<std::int32_t>::max(),
                                std::numeric_limits<std::int32_t>::min()}) {
    state.CandidatePosition = position;
    TestForDuplicate(state, 0);
    EXPECT_FALSE(state.DuplicateFound) << position;
  }
  state.CandidatePosition = 2;
  TestForDuplicate(state, 0);
  EXPECT_TRUE(state.DuplicateFound);
}

// The index's cost whatever the file holds: at most a few times n log2 n key
// comparisons for n records, on files planted to crowd its hash tables as on any
// bytes; a plain hash table makes some n * n / 32 on the crowding ones.  The search's
// own files never need the sort.
TEST_F(IndexedDuplicateTest, ComparesKeysAtMostAFewTimesNLogNWhateverTheFileHolds) {
  constexpr std::size_t Count = 1 << 13;
  constexpr std::uint64_t Bound = 16 * Count * 13;  // 16 n log2 n
  std::mt19937 random(20270104);
  const struct {
    const char* Name;
    std::vector<CombinationRecord> Records;
  } files[] = {
      {"pairs crowded", CrowdingRecords(Count, 0)},
      {"triples crowded", CrowdingRecords(Count, 4)},
      {"any bytes", SpreadRecords(Count, random)},
  };
  for (const auto& file : files) {
    WriteScratchFile(file.Records);
    DuplicateTestState state;
    OpenRecordFile(TestScratchFile);
    IndexDeviations(state, TestScratchFile);
    CloseRecordFile(TestScratchFile);
    EXPECT_LE(state.KeyComparisons, Bound) << file.Name;
  }
  GenerateCombinations(*AcceptInputLine("0.10000u"), TestScratchFile);
  DuplicateTestState state;
  OpenRecordFile(TestScratchFile);
  IndexDeviations(state, TestScratchFile);
  CloseRecordFile(TestScratchFile);
  EXPECT_EQ(state.SortedAnswers, 0);
}

// A scratch file that ends in part of a record stops the index's read with error 100,
// at a place in the index's own file: its read is the only one there that reports 100.
TEST_F(IndexedDuplicateTest, AFileEndingInPartOfARecordStopsAtTheIndexRead) {
  Files.Put(TestScratchFileName, std::string(CombinationRecordSize + 5, '\x01'));
  const std::string expected =
      "Runtime error 100 at " + SourceFileNumberText("report/duplicates.cc") + ":[0-9A-F]{4}\\.";
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        DuplicateTestState state;
        OpenRecordFile(TestScratchFile);
        IndexDeviations(state, TestScratchFile);
      },
      testing::ExitedWithCode(100), expected);
}

INSTANTIATE_TEST_SUITE_P(BothVersions, DuplicateFileTest, testing::ValuesIn(Versions),
                         [](const auto& version) { return std::string(version.param.Name); });

// --- The fast test against the literal one ------------------------------------------

class DuplicateAgreementTest : public ReportTest {
 protected:
  void ExpectAgreement(const std::vector<CombinationRecord>& records, const std::string& name) {
    WriteScratchFile(records);
    const std::vector<bool> literal = DroppedRecords(records, TestForDuplicateByRereading);
    const std::vector<bool> indexed = DroppedRecords(records, TestForDuplicateByIndex);
    EXPECT_EQ(indexed, literal) << name;
    DroppedSeen += std::count(literal.begin(), literal.end(), true);
    KeptSeen += std::count(literal.begin(), literal.end(), false);
  }
  std::ptrdiff_t DroppedSeen = 0;
  std::ptrdiff_t KeptSeen = 0;
};

// A zero whose other bytes are not all zero: equal to every other zero.
Real6 ZeroWith(std::uint8_t leftover) {
  Real6 zero{};
  zero.Bytes[1 + leftover % 5] = leftover;
  return zero;
}

// How the random files of one kind are drawn: each record's topology, part values and
// deviation come from small pools, so that shared deviations, permutations, repeated
// values and placeholders meet often; the other bytes are any bytes.
struct RandomFileKind {
  const char* Name;
  int Files;
  int MostRecords;
  // Topologies from 0 to Topologies - 1; those beyond 5 are never candidates.
  int Topologies;
  std::vector<Real6> Parts;
  std::vector<Real6> Deviations;
  // Whether a two-part record carries Parts[0] as its X3, as the search writes them.
  bool Placeholder;
};

CombinationRecord RandomRecord(std::mt19937& random, const RandomFileKind& kind) {
  unsigned char bytes[CombinationRecordSize];
  for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random());
  CombinationRecord record = DecodeCombinationRecord(bytes);
  auto part = [&] { return kind.Parts[random() % kind.Parts.size()]; };
  record.Topology = static_cast<std::uint16_t>(random() % static_cast<unsigned>(kind.Topologies));
  record.X1 = part();
  record.X2 = part();
  record.X3 = kind.Placeholder && record.Topology <= 1 ? kind.Parts[0] : part();
  record.Deviation = kind.Deviations[random() % kind.Deviations.size()];
  return record;
}

// Six-byte values of any bytes, a few of them zeros of other bytes.
std::vector<Real6> AnyValues(std::mt19937& random, int count) {
  std::vector<Real6> values(static_cast<std::size_t>(count));
  for (Real6& value : values)
    for (std::uint8_t& byte : value.Bytes) byte = static_cast<std::uint8_t>(random());
  values[0] = ZeroWith(static_cast<std::uint8_t>(random()));
  values[1] = ZeroWith(static_cast<std::uint8_t>(random()));
  return values;
}

TEST_F(DuplicateAgreementTest, OnRandomFiles) {
  std::mt19937 random(20091225);
  const Real6 shared = Value(0.0123_x);
  const std::vector<Real6> fewParts = {Value(1.0_x), Value(2.2_x), Value(4.7_x), Value(10.0_x)};
  const std::vector<Real6> fewDeviations = {Value(0.0_x), shared, LastBitAway(shared),
                                            Value(-0.0123_x)};
  std::vector<Real6> twelveParts;
  for (Extended part :
       {1.0_x, 1.2_x, 1.5_x, 1.8_x, 2.2_x, 2.7_x, 3.3_x, 3.9_x, 4.7_x, 5.6_x, 6.8_x, 8.2_x})
    twelveParts.push_back(Value(part));
  const RandomFileKind kinds[] = {
      {"few values and deviations", 300, 80, 6, fewParts, fewDeviations, true},
      {"zeros of other bytes",
       200,
       60,
       6,
       {Value(1.0_x), ZeroWith(0x5A), Value(2.2_x), Value(0.0_x), ZeroWith(0x80)},
       {ZeroWith(0x01), shared, Value(0.0_x), ZeroWith(0xFF)},
       false},
      {"topologies beyond 5", 200, 60, 9, fewParts, fewDeviations, true},
      // Groups of hundreds of records under one deviation, as in the largest searches.
      {"large groups", 4, 1500, 6, twelveParts, {shared, LastBitAway(shared)}, true},
  };
  for (const RandomFileKind& kind : kinds) {
    DroppedSeen = KeptSeen = 0;
    for (int file = 0; file < kind.Files; ++file) {
      std::vector<CombinationRecord> records(1 + random() % kind.MostRecords);
      for (CombinationRecord& record : records) record = RandomRecord(random, kind);
      ExpectAgreement(records, std::string(kind.Name) + ", file " + std::to_string(file));
    }
    // Both outcomes occurred often, so the agreement says something.
    EXPECT_GT(DroppedSeen, 1000) << kind.Name;
    EXPECT_GT(KeptSeen, 1000) << kind.Name;
  }
}

// A scratch file may hold any bytes: records of any topology, values and deviations of
// any bytes, two-part records with any X3.  Each file draws its own pools.
TEST_F(DuplicateAgreementTest, OnFilesOfAnyBytes) {
  std::mt19937 random(19970701);
  for (int file = 0; file < 300; ++file) {
    // Now and then every topology the field can hold, mostly those up to 7.
    const int topologies = file % 10 == 0 ? 65536 : 8;
    const RandomFileKind kind{"any bytes",          1,    60, topologies, AnyValues(random, 5),
                              AnyValues(random, 3), false};
    std::vector<CombinationRecord> records(1 + random() % kind.MostRecords);
    for (CombinationRecord& record : records) record = RandomRecord(random, kind);
    ExpectAgreement(records, "file of any bytes " + std::to_string(file));
  }
  EXPECT_GT(DroppedSeen, 1000);
  EXPECT_GT(KeptSeen, 1000);
}

TEST_F(DuplicateAgreementTest, OnCraftedFiles) {
  // Totals away from the entered value, so that the deviations have a last bit.
  const CombinationRecord pair = RecordOf(0, {12, 1}, {47, 1});
  const CombinationRecord triple = RecordOf(2, {22, 1}, {33, 1}, {47, 1});
  auto with = [](CombinationRecord record, Part a, Part b, Part c) {
    record.X1 = Value(a.Value);
    record.X2 = Value(b.Value);
    record.X3 = Value(c.Value);
    return record;
  };
  auto withDeviation = [](CombinationRecord record, Real6 deviation) {
    record.Deviation = deviation;
    return record;
  };
  auto withValues = [](CombinationRecord record, Real6 x1, Real6 x2, Real6 x3) {
    record.X1 = x1;
    record.X2 = x2;
    record.X3 = x3;
    return record;
  };
  auto inTopology = [](CombinationRecord record, int topology) {
    record.Topology = static_cast<std::uint16_t>(topology);
    return record;
  };
  const struct {
    const char* Name;
    std::vector<CombinationRecord> Records;
  } files[] = {
      {"every permutation of a triple",
       {triple, with(triple, {22, 1}, {47, 1}, {33, 1}), with(triple, {33, 1}, {22, 1}, {47, 1}),
        with(triple, {33, 1}, {47, 1}, {22, 1}), with(triple, {47, 1}, {22, 1}, {33, 1}),
        with(triple, {47, 1}, {33, 1}, {22, 1})}},
      {"repeated values",
       {with(triple, {10, 1}, {10, 1}, {22, 1}), with(triple, {22, 1}, {10, 1}, {10, 1}),
        with(triple, {10, 1}, {22, 1}, {22, 1}), with(triple, {22, 1}, {22, 1}, {10, 1})}},
      {"matches across topologies",
       {pair, inTopology(with(pair, {47, 1}, {12, 1}, {1, 0}), 1),
        inTopology(with(pair, {1, 0}, {12, 1}, {47, 1}), 5),
        inTopology(with(pair, {47, 1}, {1, 0}, {12, 1}), 3)}},
      {"two parts matching a three-part record through the placeholder",
       {inTopology(with(pair, {47, 1}, {1, 0}, {47, 1}), 4), with(pair, {1, 0}, {47, 1}, {1, 0}),
        with(pair, {47, 1}, {47, 1}, {1, 0})}},
      {"equal values in another order, last bit of the deviation differing",
       {triple,
        withDeviation(with(triple, {47, 1}, {33, 1}, {22, 1}), LastBitAway(triple.Deviation)),
        with(triple, {33, 1}, {22, 1}, {47, 1}), withDeviation(pair, LastBitAway(pair.Deviation)),
        pair, with(pair, {47, 1}, {12, 1}, {1, 0})}},
      {"the same record many times", std::vector<CombinationRecord>(40, triple)},
      {"zeros of other bytes as deviations and values",
       {withValues(withDeviation(triple, Value(0.0_x)), ZeroWith(0x11), Value(2.2_x), Value(0.0_x)),
        withValues(withDeviation(triple, ZeroWith(0x80)), Value(2.2_x), ZeroWith(0x22),
                   ZeroWith(0x33)),
        withValues(withDeviation(pair, ZeroWith(0x01)), ZeroWith(0x44), Value(2.2_x),
                   Value(1.0_x))}},
      {"earlier records of topologies beyond 5",
       {inTopology(triple, 6), with(triple, {47, 1}, {33, 1}, {22, 1}), inTopology(pair, 0xFFFF),
        with(pair, {47, 1}, {12, 1}, {1, 0})}},
  };
  for (const auto& file : files) ExpectAgreement(file.Records, file.Name);
}

// Files that crowd the index's hash tables, so that its answers come from the sorted
// keys: permutations of earlier records (repeats) mixed in among them.
TEST_F(DuplicateAgreementTest, OnFilesThatCrowdTheIndex) {
  for (int topology : {0, 1, 2, 3}) {
    std::vector<CombinationRecord> records =
        CrowdingRecords(1200, static_cast<std::uint16_t>(topology));
    for (std::size_t at = 0; at < 300; ++at) {
      CombinationRecord permuted = records[at * 3];
      std::swap(permuted.X1, at % 2 == 0 ? permuted.X2 : permuted.X3);
      records.insert(records.begin() + static_cast<std::ptrdiff_t>(at * 4 + 3), permuted);
    }
    WriteScratchFile(records);
    DuplicateTestState state;
    OpenRecordFile(TestScratchFile);
    IndexDeviations(state, TestScratchFile);
    CloseRecordFile(TestScratchFile);
    EXPECT_EQ(state.SortedAnswers, topology <= 1 ? RepeatsAsTwoParts : RepeatsAsThreeParts)
        << "topology " << topology;
    ExpectAgreement(records, "crowding topology " + std::to_string(topology));
  }
  EXPECT_GT(DroppedSeen, 500);
  EXPECT_GT(KeptSeen, 1000);
}

// Files as the search writes them, read back from the file itself.
TEST_F(DuplicateAgreementTest, OnTheSearchesOwnFiles) {
  for (const char* typed : {"94", "12 kOhm", "0.55", "1.0100n", "0.10000u"}) {
    const std::optional<Entry> entry = AcceptInputLine(typed);
    ASSERT_TRUE(entry) << typed;
    GenerateCombinations(*entry, TestScratchFile);
    OpenRecordFile(TestScratchFile);
    std::vector<CombinationRecord> records(static_cast<std::size_t>(RecordCount(TestScratchFile)));
    for (CombinationRecord& record : records) ReadCombinationRecord(TestScratchFile, record);
    CloseRecordFile(TestScratchFile);
    ExpectAgreement(records, typed);
  }
}

}  // namespace
