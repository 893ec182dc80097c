// The search against its literal form (every part value formed afresh, every total
// stored): the same scratch file byte for byte, the same console output and tones, for
// typed entries, for bands whose bounds are set on a stored total or one unit in the
// last place beside it, and for bands that hold every total of a few decades, many of
// them and of their deviations on or beside a midpoint between six-byte reals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "entry/value_entry.h"
#include "numbers/run_time_error.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/numeric_environment.h"
#include "search/combination_record.h"
#include "search/e12_series.h"
#include "search/generator.h"
#include "testing/literal_search.h"
#include "testing/memory_files.h"
#include "testing/scripted_console.h"
#include "testing/test_support.h"
#include "testing/working_files.h"

namespace {

// --- The totals of the fast form against the written formula ----------------------

Extended FastTotal(int topology, const PairTerms& pair, const PartValue& x3) {
  switch (topology) {
    case 2:
      return ThreePartTotal<2>(pair, x3);
    case 3:
      return ThreePartTotal<3>(pair, x3);
    case 4:
      return ThreePartTotal<4>(pair, x3);
    case 5:
      return ThreePartTotal<5>(pair, x3);
    default:
      return TwoPartTotal(topology, pair);
  }
}

// Every pair of part values of decades -7 to 7 with every seventh part as slot 3.
TEST(HoistedTotals, EqualTheWrittenFormulaBitForBit) {
  PartValueTable table;
  FillPartValues(-7, 7, table);
  for (int first = 0; first < table.Count; ++first)
    for (int second = 0; second < table.Count; ++second) {
      const PartValue& x1 = table.Parts[first];
      const PartValue& x2 = table.Parts[second];
      const PairTerms pair = TermsOfPair(x1, x2);
      for (int third = first % 7; third < table.Count; third += 7) {
        const PartValue& x3 = table.Parts[third];
        for (int topology = 0; topology < TopologyCount; ++topology) {
          const Extended written = CombinationTotal(topology, x1.Value, x2.Value, x3.Value);
          ASSERT_TRUE(SameExtended(FastTotal(topology, pair, x3), written))
              << "topology " << topology << ": " << first << ", " << second << ", " << third;
        }
      }
    }
}

// --- Whole passes -----------------------------------------------------------------

// Everything a pass leaves that anyone could look at.
struct PassOutcome {
  std::string Scratch;
  std::vector<std::string> Texts;
  std::vector<std::string> Rows;
  std::string Tones;
};

using SearchForm = void (*)(const Entry&, RecordFile&);

// The folder the passes work in, one for each test.
MemoryFiles* Folder = nullptr;

PassOutcome RunPass(SearchForm generate, const Entry& entry) {
  SetUpScriptedConsole();
  MoveCursor(1, 6);
  generate(entry, TestScratchFile);
  PassOutcome outcome;
  outcome.Scratch = Folder->Bytes(TestScratchFileName);
  outcome.Texts = WrittenTexts;
  for (int row = 1; row <= ScreenRows; ++row) outcome.Rows.push_back(ScreenRowText(row));
  outcome.Tones = TonesHeard();
  return outcome;
}

// Where the two files part, in records, for the failure message.
std::size_t FirstDifferentRecord(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return at / CombinationRecordSize;
}

void ExpectSameOutcome(const PassOutcome& fast, const PassOutcome& literal) {
  EXPECT_EQ(fast.Scratch.size(), literal.Scratch.size());
  EXPECT_TRUE(fast.Scratch == literal.Scratch)
      << "first different record " << FirstDifferentRecord(fast.Scratch, literal.Scratch);
  EXPECT_EQ(fast.Texts, literal.Texts);
  EXPECT_EQ(fast.Rows, literal.Rows);
  EXPECT_EQ(fast.Tones, literal.Tones);
}

// How the band of a typed entry is then moved onto one stored total T of a
// combination the typed band accepted.
enum class Edge {
  AsTyped,          // the band the value entry gives
  LowerOnTotal,     // [T, upper]
  UpperOnTotal,     // [lower, T]
  BothOnTotal,      // [T, T]
  LowerAboveTotal,  // [T + 1 unit, upper]: T itself falls out
  UpperBelowTotal,  // [lower, T - 1 unit]
  AroundTotal,      // [T - 1 unit, T + 1 unit]
};

enum class Pick { First, Middle, Last };

struct SearchCase {
  const char* Typed;
  Edge Band;
  Pick Record;
};

std::ostream& operator<<(std::ostream& out, const SearchCase& c) {
  return out << '"' << c.Typed << "\" edge " << static_cast<int>(c.Band) << " pick "
             << static_cast<int>(c.Record);
}

// One unit in the last place of a positive stored value; below a power of two the
// units are half as large.
Real6 Neighbour(Real6 stored, int direction) {
  const Extended value = LoadReal6(stored);
  Extended unit = ScaleByPowerOfTwo(1.0_x, stored.Bytes[0] - Real6ExponentBias - 39);
  const bool powerOfTwo = stored.Bytes[1] == 0 && stored.Bytes[2] == 0 && stored.Bytes[3] == 0 &&
                          stored.Bytes[4] == 0 && (stored.Bytes[5] & 0x7F) == 0;
  if (direction < 0 && powerOfTwo) unit /= 2;
  return StoreReal6(value + direction * unit);
}

// The stored total of one record of the file, formed as the search forms it.
Real6 StoredTotalOf(const std::string& scratch, Pick pick) {
  const std::size_t count = scratch.size() / CombinationRecordSize;
  const std::size_t n = pick == Pick::First ? 0 : pick == Pick::Middle ? count / 2 : count - 1;
  unsigned char bytes[CombinationRecordSize];
  std::memcpy(bytes, scratch.data() + n * CombinationRecordSize, sizeof bytes);
  const CombinationRecord r = DecodeCombinationRecord(bytes);
  return StoreReal6(
      CombinationTotal(r.Topology, LoadReal6(r.X1), LoadReal6(r.X2), LoadReal6(r.X3)));
}

void MoveBandOnto(Real6 total, Edge edge, Entry& entry) {
  switch (edge) {
    case Edge::AsTyped:
      break;
    case Edge::LowerOnTotal:
      entry.LowerBound = total;
      break;
    case Edge::UpperOnTotal:
      entry.UpperBound = total;
      break;
    case Edge::BothOnTotal:
      entry.LowerBound = entry.UpperBound = total;
      break;
    case Edge::LowerAboveTotal:
      entry.LowerBound = Neighbour(total, +1);
      break;
    case Edge::UpperBelowTotal:
      entry.UpperBound = Neighbour(total, -1);
      break;
    case Edge::AroundTotal:
      entry.LowerBound = Neighbour(total, -1);
      entry.UpperBound = Neighbour(total, +1);
      break;
  }
}

class SearchAgainstLiteral : public testing::TestWithParam<SearchCase> {
 protected:
  void SetUp() override {
    Folder = &Files;
    BindWorkingFiles();
    SetUpNumericEnvironment();
  }
  void TearDown() override {
    ReleaseNumericEnvironment();
    if (TestScratchFile.Descriptor >= 0) CloseRecordFile(TestScratchFile);
    Folder = nullptr;
  }

  MemoryFiles Files;
};

TEST_P(SearchAgainstLiteral, SameFileConsoleAndTones) {
  const SearchCase& c = GetParam();
  std::optional<Entry> entry = AcceptInputLine(c.Typed);
  ASSERT_TRUE(entry);
  if (c.Band != Edge::AsTyped) {
    const PassOutcome typed = RunPass(GenerateCombinationsLiterally, *entry);
    ASSERT_FALSE(typed.Scratch.empty()) << "no total to put a bound on";
    MoveBandOnto(StoredTotalOf(typed.Scratch, c.Record), c.Band, *entry);
  }
  const PassOutcome literal = RunPass(GenerateCombinationsLiterally, *entry);
  const PassOutcome fast = RunPass(GenerateCombinations, *entry);
  ExpectSameOutcome(fast, literal);
  // A bound on a total keeps that total, or one beside it leaves it out: either way
  // the file cannot be empty where the bound lies on the total.
  if (c.Band == Edge::BothOnTotal || c.Band == Edge::AroundTotal) {
    EXPECT_FALSE(literal.Scratch.empty());
  }
}

// clang-format off
const SearchCase TypedEntries[] = {
    // resistors, 1 to 13 digits
    {"1", Edge::AsTyped, Pick::First},              {"5", Edge::AsTyped, Pick::First},
    {"9", Edge::AsTyped, Pick::First},              {"94", Edge::AsTyped, Pick::First},
    {"12 kOhm", Edge::AsTyped, Pick::First},        {"15 k", Edge::AsTyped, Pick::First},
    {"82M", Edge::AsTyped, Pick::First},            {"470", Edge::AsTyped, Pick::First},
    {"820", Edge::AsTyped, Pick::First},            {"8.2", Edge::AsTyped, Pick::First},
    {"0.1", Edge::AsTyped, Pick::First},            {"1.5M", Edge::AsTyped, Pick::First},
    {"5.6 kOhm", Edge::AsTyped, Pick::First},       {"0.55", Edge::AsTyped, Pick::First},
    {"0.15 J", Edge::AsTyped, Pick::First},         {"68.00", Edge::AsTyped, Pick::First},
    {"47000", Edge::AsTyped, Pick::First},          {"2.70M", Edge::AsTyped, Pick::First},
    {"15.000 J", Edge::AsTyped, Pick::First},       {"120000000000", Edge::AsTyped, Pick::First},
    {"1234567890123", Edge::AsTyped, Pick::First},  {"82000 M", Edge::AsTyped, Pick::First},
    {"22.0000k", Edge::AsTyped, Pick::First},       {"1.20000000000M", Edge::AsTyped, Pick::First},
    // capacitors
    {"0.5u", Edge::AsTyped, Pick::First},           {"3.3n", Edge::AsTyped, Pick::First},
    {"100p", Edge::AsTyped, Pick::First},           {"2.2u", Edge::AsTyped, Pick::First},
    {"1.0u", Edge::AsTyped, Pick::First},           {"10u", Edge::AsTyped, Pick::First},
    {"4700p", Edge::AsTyped, Pick::First},          {"330.0n", Edge::AsTyped, Pick::First},
    {"0.33m", Edge::AsTyped, Pick::First},          {"39.0 pF", Edge::AsTyped, Pick::First},
    {"1.0100n", Edge::AsTyped, Pick::First},        {"0.0047u", Edge::AsTyped, Pick::First},
    {"0.000001u", Edge::AsTyped, Pick::First},      {"0.00000000001u", Edge::AsTyped, Pick::First},
    {"0.00001p", Edge::AsTyped, Pick::First},       // an empty decade range
};

const SearchCase BandsOnTotals[] = {
    {"94", Edge::BothOnTotal, Pick::First},         {"94", Edge::LowerOnTotal, Pick::Middle},
    {"94", Edge::UpperOnTotal, Pick::Last},         {"94", Edge::LowerAboveTotal, Pick::First},
    {"94", Edge::UpperBelowTotal, Pick::Last},      {"94", Edge::AroundTotal, Pick::Middle},
    {"12 kOhm", Edge::BothOnTotal, Pick::Middle},   {"12 kOhm", Edge::UpperBelowTotal, Pick::Middle},
    {"12 kOhm", Edge::LowerAboveTotal, Pick::Last}, {"0.55", Edge::AroundTotal, Pick::Last},
    {"0.55", Edge::LowerOnTotal, Pick::First},      {"3.3n", Edge::BothOnTotal, Pick::Last},
    {"3.3n", Edge::UpperOnTotal, Pick::Middle},     {"100p", Edge::LowerAboveTotal, Pick::Middle},
    {"100p", Edge::UpperBelowTotal, Pick::First},   {"4700p", Edge::AroundTotal, Pick::First},
    {"4700p", Edge::BothOnTotal, Pick::Middle},     {"1.5M", Edge::UpperBelowTotal, Pick::Last},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(TypedEntries, SearchAgainstLiteral, testing::ValuesIn(TypedEntries));
INSTANTIATE_TEST_SUITE_P(BandsOnTotals, SearchAgainstLiteral, testing::ValuesIn(BandsOnTotals));

// Bands of every width, from a few units in the last place to most of a decade, about
// values anywhere in the table's decades: the parts that can meet a band are looked for
// by value, and here the band's ends fall between, on and beside parts' totals alike.
TEST_F(SearchAgainstLiteral, SameFilesForDrawnBands) {
  std::mt19937_64 draw(20261225);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> lowest(-7, 5);
  std::uniform_int_distribution<int> extra(0, 2);
  int passesWithRecords = 0;
  for (int n = 0; n < 24; ++n) {
    std::optional<Entry> entry = AcceptInputLine("1");
    ASSERT_TRUE(entry);
    entry->LowestDecade = static_cast<std::int16_t>(lowest(draw));
    entry->HighestDecade =
        static_cast<std::int16_t>(std::min(entry->LowestDecade + extra(draw), HighestTableDecade));
    // From a third of the smallest part to three of the largest, 10^-7 to half of it wide.
    const double span = entry->HighestDecade - entry->LowestDecade + 1.9;
    const double centre = std::pow(10.0, entry->LowestDecade - 0.5 + span * unit(draw));
    const double width = centre * std::pow(10.0, -7.0 + 6.7 * unit(draw));
    entry->EnteredValue = StoreReal6(centre);
    entry->LowerBound = StoreReal6(centre - width);
    entry->UpperBound = StoreReal6(centre + width);
    SCOPED_TRACE(testing::Message() << "centre " << centre << ", width " << width << ", decades "
                                    << entry->LowestDecade << " to " << entry->HighestDecade);
    const PassOutcome literal = RunPass(GenerateCombinationsLiterally, *entry);
    ExpectSameOutcome(RunPass(GenerateCombinations, *entry), literal);
    passesWithRecords += !literal.Scratch.empty();
  }
  // Most bands meet some combination, or the comparison would show little.
  EXPECT_GE(passesWithRecords, 12);
}

// --- Totals and deviations beside six-byte midpoints ---------------------------------

// How far an extended value lies from the nearest midpoint between six-byte reals, in
// units of a double's last place: the search decides a stored value from its double
// form only where this is 32 or more, and where it is below 1 the double may lie on the
// other side of the midpoint.
std::uint64_t UnitsFromMidpoint(Extended x) {
  constexpr int DroppedBits = 64 - 40;
  constexpr std::uint64_t Half = std::uint64_t{1} << (DroppedBits - 1);
  constexpr int ExtendedUnitsPerDoubleUnit = 1 << 11;
  const std::uint64_t dropped = ImageOf(x).Significand & ((Half << 1) - 1);
  return (dropped > Half ? dropped - Half : Half - dropped) / ExtendedUnitsPerDoubleUnit;
}

struct MidpointCounts {
  int Totals = 0;      // within 32 units
  int Deviations = 0;  // within 32 units
  int CloseTotals = 0;
  int CloseDeviations = 0;  // within 1 unit
};

// The records of a file whose totals and deviations, formed in extended, lie near a
// midpoint; `closest` the stored total nearest to one.
MidpointCounts CountNearMidpoints(const std::string& scratch, const Entry& entry, Real6& closest) {
  MidpointCounts counts;
  std::uint64_t nearest = ~std::uint64_t{0};
  const Extended entered = LoadReal6(entry.EnteredValue);
  for (std::size_t at = 0; at + CombinationRecordSize <= scratch.size();
       at += CombinationRecordSize) {
    unsigned char bytes[CombinationRecordSize];
    std::memcpy(bytes, scratch.data() + at, sizeof bytes);
    const CombinationRecord r = DecodeCombinationRecord(bytes);
    const Extended total =
        CombinationTotal(r.Topology, LoadReal6(r.X1), LoadReal6(r.X2), LoadReal6(r.X3));
    const Extended stored = LoadReal6(StoreReal6(total));
    const std::uint64_t units = UnitsFromMidpoint(total);
    const std::uint64_t deviationUnits =
        UnitsFromMidpoint(((entered - stored) * 100.0_x) / entered);
    counts.Totals += units < 32;
    counts.CloseTotals += units < 1;
    counts.Deviations += deviationUnits < 32;
    counts.CloseDeviations += deviationUnits < 1;
    if (units < nearest) {
      nearest = units;
      closest = StoreReal6(total);
    }
  }
  return counts;
}

// Every total of a decade range accepted, with the entered value amid them and far
// from some: among so many, hundreds of totals and deviations lie so near a midpoint
// that the search must form them in extended, many of them on it (a sum of two parts
// of one binade, a deviation worked out exactly), where a double form may round the
// other way; then a band on the total nearest to a midpoint alone.
TEST_F(SearchAgainstLiteral, SameFilesForTotalsAndDeviationsBesideMidpoints) {
  const struct {
    int Lowest;
    int Highest;
    double Entered;
  } cases[] = {{-1, 1, 1.0}, {0, 1, 3.3}, {4, 5, 150000.0}, {-7, -6, 2.7e-7}};
  int closeDeviations = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "decades " << c.Lowest << " to " << c.Highest);
    std::optional<Entry> entry = AcceptInputLine("1");
    ASSERT_TRUE(entry);
    entry->LowestDecade = static_cast<std::int16_t>(c.Lowest);
    entry->HighestDecade = static_cast<std::int16_t>(c.Highest);
    entry->EnteredValue = StoreReal6(c.Entered);
    entry->LowerBound = StoreReal6(1e-12);
    entry->UpperBound = StoreReal6(1e12);
    const PassOutcome literal = RunPass(GenerateCombinationsLiterally, *entry);
    ExpectSameOutcome(RunPass(GenerateCombinations, *entry), literal);
    Real6 closest{};
    const MidpointCounts counts = CountNearMidpoints(literal.Scratch, *entry, closest);
    EXPECT_GE(counts.Totals, 1000);
    EXPECT_GE(counts.CloseTotals, 1000);
    EXPECT_GE(counts.Deviations, 150);
    closeDeviations += counts.CloseDeviations;
    entry->LowerBound = entry->UpperBound = closest;
    ExpectSameOutcome(RunPass(GenerateCombinations, *entry),
                      RunPass(GenerateCombinationsLiterally, *entry));
  }
  EXPECT_GE(closeDeviations, 20);
}

#if !defined(_WIN32) && !defined(__wasi__)  // the stopped pass runs in a child of its own
// --- A full disk ----------------------------------------------------------------------

// What a pass stopped by a full disk leaves to be seen, told by the last step before
// the run-time error report: the scratch file, the screen and the tones.
void TellWhatIsLeft() {
  const std::string scratch = Folder->Bytes(TestScratchFileName);
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char byte : scratch)
    hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
  std::printf("primar: %zu bytes, hash %016llx\n", scratch.size(),
              static_cast<unsigned long long>(hash));
  for (int row = 1; row <= ScreenRows; ++row) std::printf("%s\n", ScreenRowText(row).c_str());
  std::printf("tones: %s\n", TonesHeard().c_str());
  std::fflush(stdout);
}

// The pass in a child process on a disk that is full after `limit` bytes; what it
// told is by TellWhatIsLeft, then the report line.
ChildOutcome RunPassOnAFullDisk(SearchForm generate, const Entry& entry, long limit) {
  return RunInAChild([&] {
    Folder->LimitDisk(static_cast<std::size_t>(limit));
    SetBeforeRunTimeErrorReport(TellWhatIsLeft);
    SetUpScriptedConsole();
    MoveCursor(1, 6);
    generate(entry, TestScratchFile);
  });
}

// The report line names the place in each form's own source file.
std::string WithoutPlace(std::string told) {
  const std::size_t at = told.find("Runtime error 101 at ");
  if (at != std::string::npos) told.erase(at + std::string("Runtime error 101").size());
  return told;
}

// The fast search keeps accepted records back for a moment; a disk that fills while
// they wait must stop it where the literal search stops, with the same bytes in the
// file and the same screen.
TEST_F(SearchAgainstLiteral, AFullDiskStopsBothFormsAlike) {
  const struct {
    const char* Typed;
    long Limit;  // bytes
  } cases[] = {
      {"12 kOhm", 0},
      {"12 kOhm", 10 * CombinationRecordSize + 17},
      {"0.1000000000u", 1000 * CombinationRecordSize + 5},
      {"0.1000000000u", 20000 * CombinationRecordSize},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Typed << ", " << c.Limit << " bytes");
    const std::optional<Entry> entry = AcceptInputLine(c.Typed);
    ASSERT_TRUE(entry);
    const ChildOutcome literal = RunPassOnAFullDisk(GenerateCombinationsLiterally, *entry, c.Limit);
    const ChildOutcome fast = RunPassOnAFullDisk(GenerateCombinations, *entry, c.Limit);
    EXPECT_EQ(literal.ExitCode, 101);
    EXPECT_EQ(fast.ExitCode, 101);
    EXPECT_NE(literal.Told.find("primar: " + std::to_string(c.Limit) + " bytes"), std::string::npos)
        << literal.Told;
    EXPECT_EQ(WithoutPlace(fast.Told), WithoutPlace(literal.Told));
  }
}
#endif

}  // namespace
