// The report stage against the search it follows, for the largest search the entry
// allows ("0.1000000000u": a capacitor, twelve characters, decades -7 to 5, so 13
// decades and about 15 million evaluations), and the indexed duplicate test against
// the one that rereads every earlier record, on the same scratch file.  The six
// section passes without any test give the reading that every version shares, so the
// indexed test's own cost is its figure less that one; the index alone is the rest.
// The report stage itself reads the file once and keeps its records; beside it, the
// stage with every section reading the file again.
//
// Beside them, the index and the report stage on scratch files a neighbour could plant,
// of 262,144 records (8 MiB): records of any bytes, and records that crowd the index's
// hash tables (testing/crowding_records.h), which it answers by sorting their keys.
//
// Each benchmark works in a scratch directory of its own made at start-up; the scratch
// file is searched or planted once and then only read.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "entry/value_entry.h"
#include "platform/console.h"
#include "platform/files.h"
#include "report/duplicates.h"
#include "report/report_page.h"
#include "report/result_rows.h"
#include "search/combination_record.h"
#include "search/generator.h"
#include "testing/crowding_records.h"
#include "testing/rereading_duplicates.h"
#include "testing/result_row_text.h"
#include "testing/scripted_console.h"
#include "testing/test_support.h"
#include "testing/working_files.h"

namespace {

constexpr const char* LargestSearch = "0.1000000000u";

// A fresh directory with both files bound and the entry read; the console scripted.
// The directory is made at the first call and removed when the run ends.
Entry EnterWorkingDirectory(const char* typed) {
  static const WorkingDirectory directory("/tmp/kombinace-report-benchmark-XXXXXX");
  BindWorkingFiles();
  SetUpScriptedConsole();
  const std::optional<Entry> entry = AcceptInputLine(typed);
  if (!entry) std::abort();
  return *entry;
}

// What the scratch file holds: the search's file for an entry, or a planted file.
std::string ScratchFileHolds;

// The search's file for the entry, made once for all benchmarks that read it.
std::int32_t SearchOnce(const char* typed) {
  const Entry entry = EnterWorkingDirectory(typed);
  if (ScratchFileHolds != typed) {
    GenerateCombinations(entry, TestScratchFile);
    ScratchFileHolds = typed;
  }
  OpenRecordFile(TestScratchFile);
  const std::int32_t count = RecordCount(TestScratchFile);
  CloseRecordFile(TestScratchFile);
  return count;
}

void BM_Search(benchmark::State& state) {
  const Entry entry = EnterWorkingDirectory(LargestSearch);
  for (auto _ : state) {
    SetUpScriptedConsole();
    GenerateCombinations(entry, TestScratchFile);
  }
  OpenRecordFile(TestScratchFile);
  state.counters["records"] = RecordCount(TestScratchFile);
  CloseRecordFile(TestScratchFile);
}

void BM_ReportStage(benchmark::State& state) {
  const std::int32_t records = SearchOnce(LargestSearch);
  const Entry entry = EnterWorkingDirectory(LargestSearch);
  for (auto _ : state) {
    SetUpScriptedConsole();
    WriteReport(entry, ChooseBackgroundColour(), TestScratchFile, TestReportFile);
  }
  state.counters["records"] = records;
  state.counters["page_bytes"] =
      static_cast<double>(std::filesystem::file_size(TestReportFileName));
}

// The report stage with no record kept, every section reading the file again, as for
// a file too long to keep: beside BM_ReportStage, what keeping the records saves.
void BM_ReportStageReadingEverySection(benchmark::State& state) {
  const std::int32_t records = SearchOnce(LargestSearch);
  const Entry entry = EnterWorkingDirectory(LargestSearch);
  for (auto _ : state) {
    SetUpScriptedConsole();
    WriteReport(entry, ChooseBackgroundColour(), TestScratchFile, TestReportFile, 0);
  }
  state.counters["records"] = records;
}

// The file read six times, with neither index nor test.
void NoDuplicateTest(DuplicateTestState&, RecordFile&, CombinationRecord&, std::uint8_t) {}

// The six section passes with the duplicate test alone, no page: each candidate of its
// section handed to `visit` with whether Test found it a repeat.
template <DuplicateTestFunction Test, typename Visit>
void RunSectionPasses(Visit visit) {
  DuplicateTestState duplicates;
  CombinationRecord currentRecord;
  OpenRecordFile(TestScratchFile);
  if constexpr (Test != NoDuplicateTest) IndexDeviations(duplicates, TestScratchFile);
  for (std::uint8_t topologyIndex = 0; topologyIndex < TopologyCount; ++topologyIndex) {
    duplicates.CandidatePosition = 0;
    while (!AtEndOfFile(TestScratchFile)) {
      ++duplicates.CandidatePosition;
      ReadCombinationRecord(TestScratchFile, currentRecord);
      if (currentRecord.Topology != topologyIndex) continue;
      Test(duplicates, TestScratchFile, currentRecord, topologyIndex);
      visit(currentRecord, duplicates.DuplicateFound);
    }
    OpenRecordFile(TestScratchFile);
  }
  CloseRecordFile(TestScratchFile);
}

template <DuplicateTestFunction Test>
void BM_DuplicateTest(benchmark::State& state) {
  const std::int32_t records = SearchOnce(LargestSearch);
  std::int64_t dropped = 0;
  for (auto _ : state) {
    dropped = 0;
    RunSectionPasses<Test>(
        [&dropped](const CombinationRecord&, bool repeat) { dropped += repeat; });
  }
  state.counters["records"] = records;
  state.counters["dropped"] = static_cast<double>(dropped);
}

void BM_SectionPassesAlone(benchmark::State& state) { BM_DuplicateTest<NoDuplicateTest>(state); }

// Times the index of the scratch file as it stands, with the key comparisons and the
// sorted answers of its last run.
void TimeIndexOfScratchFile(benchmark::State& state) {
  DuplicateTestState last;
  for (auto _ : state) {
    DuplicateTestState duplicates;
    OpenRecordFile(TestScratchFile);
    IndexDeviations(duplicates, TestScratchFile);
    CloseRecordFile(TestScratchFile);
    benchmark::DoNotOptimize(&duplicates);
    last = std::move(duplicates);
  }
  state.counters["comparisons"] = static_cast<double>(last.KeyComparisons);
  state.counters["sorted"] = last.SortedAnswers;
}

// The index alone: the file read once and every record's answers worked out.
void BM_IndexDeviations(benchmark::State& state) {
  state.counters["records"] = SearchOnce(LargestSearch);
  TimeIndexOfScratchFile(state);
}

void BM_IndexedDuplicateTest(benchmark::State& state) {
  BM_DuplicateTest<TestForDuplicateByIndex>(state);
}

void BM_RereadingDuplicateTest(benchmark::State& state) {
  BM_DuplicateTest<TestForDuplicateByRereading>(state);
}

// The records that get a row on the page, in the order the sections write them: each
// section's records that the duplicate test lets through.
std::vector<CombinationRecord> RowsOfThePage() {
  std::vector<CombinationRecord> rows;
  RunSectionPasses<TestForDuplicateByIndex>([&rows](const CombinationRecord& record, bool repeat) {
    if (!repeat) rows.push_back(record);
  });
  return rows;
}

// The result rows of the largest pass written to the page, nothing else of it.
void BM_ResultRows(benchmark::State& state) {
  SearchOnce(LargestSearch);
  const Entry entry = EnterWorkingDirectory(LargestSearch);
  const std::vector<CombinationRecord> rows = RowsOfThePage();
  for (auto _ : state) {
    CreateTextFile(TestReportFile);
    for (const CombinationRecord& row : rows)
      WriteResultRow(TestReportFile, row, entry.ComponentKind, false);
    CloseTextFile(TestReportFile);
  }
  state.counters["rows"] = static_cast<double>(rows.size());
  state.counters["row_bytes"] = static_cast<double>(std::filesystem::file_size(TestReportFileName));
}

// The same rows' texts alone, no file: what making them costs.
void BM_ResultRowTexts(benchmark::State& state) {
  SearchOnce(LargestSearch);
  const Entry entry = EnterWorkingDirectory(LargestSearch);
  const std::vector<CombinationRecord> rows = RowsOfThePage();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const CombinationRecord& row : rows)
      bytes += ResultRowText(row, entry.ComponentKind, false).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["rows"] = static_cast<double>(rows.size());
  state.counters["row_bytes"] = static_cast<double>(bytes);
}

// --- Planted files ----------------------------------------------------------------

constexpr std::size_t PlantedRecords = 262144;

enum PlantedFile { AnyBytes, CrowdedPairs, CrowdedTriples };
constexpr const char* PlantedFileNames[] = {"any bytes", "crowded pairs", "crowded triples"};

// The planted file of `kind` as the scratch file, written when it does not hold it.
void Plant(std::int64_t kind) {
  EnterWorkingDirectory(LargestSearch);
  const char* name = PlantedFileNames[kind];
  if (ScratchFileHolds == name) return;
  std::mt19937 random(20270104);
  WriteScratchFile(kind == AnyBytes       ? SpreadRecords(PlantedRecords, random)
                   : kind == CrowdedPairs ? CrowdingRecords(PlantedRecords, 0)
                                          : CrowdingRecords(PlantedRecords, 3));
  ScratchFileHolds = name;
}

void BM_IndexOfPlantedFile(benchmark::State& state) {
  Plant(state.range(0));
  TimeIndexOfScratchFile(state);
  state.SetLabel(PlantedFileNames[state.range(0)]);
  state.counters["records"] = static_cast<double>(PlantedRecords);
}

void BM_ReportStageOfPlantedFile(benchmark::State& state) {
  Plant(state.range(0));
  const Entry entry = EnterWorkingDirectory(LargestSearch);
  for (auto _ : state) {
    SetUpScriptedConsole();
    WriteReport(entry, ChooseBackgroundColour(), TestScratchFile, TestReportFile);
  }
  state.SetLabel(PlantedFileNames[state.range(0)]);
  state.counters["records"] = static_cast<double>(PlantedRecords);
  state.counters["page_bytes"] =
      static_cast<double>(std::filesystem::file_size(TestReportFileName));
}

BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReportStage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportStageReadingEverySection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultRowTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionPassesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexDeviations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexedDuplicateTest)->Unit(benchmark::kMillisecond);
// Quadratic: one run is enough to show the difference.
BENCHMARK(BM_RereadingDuplicateTest)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IndexOfPlantedFile)
    ->Unit(benchmark::kMillisecond)
    ->Arg(AnyBytes)
    ->Arg(CrowdedPairs)
    ->Arg(CrowdedTriples);
BENCHMARK(BM_ReportStageOfPlantedFile)
    ->Unit(benchmark::kMillisecond)
    ->Arg(AnyBytes)
    ->Arg(CrowdedPairs)
    ->Arg(CrowdedTriples);

}  // namespace
