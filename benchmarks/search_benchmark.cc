// The combination search against its literal form (every part value formed afresh,
// every total stored), and the whole pass after the entry (search and report) for the
// largest search.
//
// Entries: "12 kOhm" (3 decades, 189 216 evaluations), "1.0100n" (7 decades,
// 2 384 928) and "0.1000000000u" (13 decades, 15 234 336, the largest the entry
// allows).  The console is the scripted one, so the closing beep's 100 ms wait is not
// counted; everything else, the file writes included, is the program's own code.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "entry/value_entry.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/numeric_environment.h"
#include "report/report_page.h"
#include "search/generator.h"
#include "testing/literal_search.h"
#include "testing/scripted_console.h"
#include "testing/test_support.h"
#include "testing/working_files.h"

namespace {

// A scratch directory of its own for the whole run, the files bound, the entry read.
Entry EnterSearch(const char* typed) {
  static const WorkingDirectory directory("/tmp/kombinace-search-benchmark-XXXXXX");
  [[maybe_unused]] static const bool numericEnvironmentSet = (SetUpNumericEnvironment(), true);
  BindWorkingFiles();
  SetUpScriptedConsole();
  const std::optional<Entry> entry = AcceptInputLine(typed);
  if (!entry) std::abort();
  return *entry;
}

double Evaluations(const Entry& entry) {
  const double n = entry.HighestDecade - entry.LowestDecade + 1;
  return n < 1 ? 0 : 288 * n * n + 6912 * n * n * n;
}

void CountRecordsAndEvaluations(benchmark::State& state, const Entry& entry) {
  OpenRecordFile(TestScratchFile);
  state.counters["records"] = RecordCount(TestScratchFile);
  CloseRecordFile(TestScratchFile);
  state.counters["evaluations"] = Evaluations(entry);
  state.counters["ns_per_evaluation"] =
      benchmark::Counter(Evaluations(entry), benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}

using SearchForm = void (*)(const Entry&, RecordFile&);

template <SearchForm Generate>
void BM_Search(benchmark::State& state, const char* typed) {
  const Entry entry = EnterSearch(typed);
  for (auto _ : state) {
    SetUpScriptedConsole();
    Generate(entry, TestScratchFile);
  }
  CountRecordsAndEvaluations(state, entry);
}

void BM_FastSearch(benchmark::State& state, const char* typed) {
  BM_Search<GenerateCombinations>(state, typed);
}

void BM_LiteralSearch(benchmark::State& state, const char* typed) {
  BM_Search<GenerateCombinationsLiterally>(state, typed);
}

// What a pass costs from the typed entry to the closing prompt, without the console.
void BM_SearchAndReport(benchmark::State& state, const char* typed) {
  const Entry entry = EnterSearch(typed);
  for (auto _ : state) {
    SetUpScriptedConsole();
    GenerateCombinations(entry, TestScratchFile);
    WriteReport(entry, ChooseBackgroundColour(), TestScratchFile, TestReportFile);
  }
  CountRecordsAndEvaluations(state, entry);
  state.counters["page_bytes"] =
      static_cast<double>(std::filesystem::file_size(TestReportFileName));
}

}  // namespace

BENCHMARK_CAPTURE(BM_FastSearch, three_decades, "12 kOhm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LiteralSearch, three_decades, "12 kOhm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastSearch, seven_decades, "1.0100n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LiteralSearch, seven_decades, "1.0100n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastSearch, thirteen_decades, "0.1000000000u")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LiteralSearch, thirteen_decades, "0.1000000000u")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchAndReport, thirteen_decades, "0.1000000000u")
    ->Unit(benchmark::kMillisecond);
