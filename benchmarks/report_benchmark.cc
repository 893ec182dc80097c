// The report stage against the search it follows, for the largest search the entry
// allows ("0.1000000000u": a capacitor, twelve characters, decades -7 to 5, so 13
// decades and about 15 million evaluations), and the indexed duplicate test against
// the one that rereads every earlier record, on the same scratch file.
//
// Each benchmark works in a scratch directory of its own made at start-up; the scratch
// file is searched once and then only read.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "entry/value_entry.h"
#include "report/duplicates.h"
#include "report/report_page.h"
#include "search/combination_record.h"
#include "search/generator.h"
#include "shell/console.h"
#include "shell/files.h"
#include "shell/test_support.h"

namespace {

constexpr const char* LargestSearch = "0.1000000000u";

// A fresh directory with both files bound and the entry read; the console scripted.
// The directory is made at the first call and removed when the run ends.
void EnterWorkingDirectory(const char* entry) {
  static const WorkingDirectory directory("/tmp/kombinace-report-benchmark-XXXXXX");
  BindRecordFile(ScratchFile, "primar", ScratchRecordSize);
  BindTextFile(ReportFile, "hodnoty.html");
  SetUpScriptedConsole();
  if (!AcceptInputLine(entry)) std::abort();
}

// The search's file for the entry, made once for all benchmarks that read it.
std::int32_t SearchOnce(const char* entry) {
  static std::string searched;
  EnterWorkingDirectory(entry);
  if (searched != entry) {
    GenerateCombinations();
    searched = entry;
  }
  OpenRecordFile(ScratchFile);
  const std::int32_t count = RecordCount(ScratchFile);
  CloseRecordFile(ScratchFile);
  return count;
}

void BM_Search(benchmark::State& state) {
  EnterWorkingDirectory(LargestSearch);
  for (auto _ : state) {
    SetUpScriptedConsole();
    GenerateCombinations();
  }
  OpenRecordFile(ScratchFile);
  state.counters["records"] = RecordCount(ScratchFile);
  CloseRecordFile(ScratchFile);
}

void BM_ReportStage(benchmark::State& state) {
  const std::int32_t records = SearchOnce(LargestSearch);
  for (auto _ : state) {
    SetUpScriptedConsole();
    WriteReport();
  }
  state.counters["records"] = records;
  state.counters["page_bytes"] = static_cast<double>(std::filesystem::file_size("hodnoty.html"));
}

// The six section passes with the duplicate test alone, no page: what the two versions
// of the test cost on the same file.
template <void (*Test)(DuplicateTestState&)>
void RunSectionPasses(std::int64_t& dropped) {
  DuplicateTestState duplicates;
  OpenRecordFile(ScratchFile);
  IndexDeviations(duplicates);
  for (TopologyIndex = 0; TopologyIndex < TopologyCount; ++TopologyIndex) {
    duplicates.CandidatePosition = 0;
    while (!AtEndOfFile(ScratchFile)) {
      ++duplicates.CandidatePosition;
      ReadCurrentRecord();
      if (CurrentRecord.Topology != TopologyIndex) continue;
      Test(duplicates);
      dropped += duplicates.DuplicateFound;
    }
    OpenRecordFile(ScratchFile);
  }
  CloseRecordFile(ScratchFile);
}

template <void (*Test)(DuplicateTestState&)>
void BM_DuplicateTest(benchmark::State& state) {
  const std::int32_t records = SearchOnce(LargestSearch);
  std::int64_t dropped = 0;
  for (auto _ : state) {
    dropped = 0;
    RunSectionPasses<Test>(dropped);
  }
  state.counters["records"] = records;
  state.counters["dropped"] = static_cast<double>(dropped);
}

void BM_IndexedDuplicateTest(benchmark::State& state) { BM_DuplicateTest<TestForDuplicate>(state); }

void BM_RereadingDuplicateTest(benchmark::State& state) {
  BM_DuplicateTest<TestForDuplicateByRereading>(state);
}

BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReportStage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexedDuplicateTest)->Unit(benchmark::kMillisecond);
// Quadratic: one run is enough to show the difference.
BENCHMARK(BM_RereadingDuplicateTest)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
