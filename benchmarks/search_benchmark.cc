// The combination search as the pass runs it, against the same evaluations with no
// scratch file and no console: the arithmetic alone, with one SetComponentValue per
// change of a slot's index or decade, the six totals, the stored band test and the
// deviation of each accepted combination.  The ratio of the two is what the file and
// the console cost.
//
// Entries: "12 kOhm" (3 decades, 189 216 evaluations), "1.0100n" (7 decades,
// 2 384 928) and "0.1000000000u" (13 decades, 15 234 336, the largest the entry
// allows).  The console is the scripted one, so the closing beep's 100 ms wait is not
// counted; everything else, the file writes included, is the program's own code.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "entry/value_entry.h"
#include "numbers/numeric_environment.h"
#include "search/combination_record.h"
#include "search/e12_series.h"
#include "search/generator.h"
#include "shell/console.h"
#include "shell/files.h"
#include "shell/test_support.h"

namespace {

// A scratch directory of its own for the whole run, the file bound, the entry read.
void EnterSearch(const char* entry) {
  static const WorkingDirectory directory("/tmp/kombinace-search-benchmark-XXXXXX");
  [[maybe_unused]] static const bool numericEnvironmentSet = (SetUpNumericEnvironment(), true);
  BindRecordFile(ScratchFile, "primar", ScratchRecordSize);
  SetUpScriptedConsole();
  if (!AcceptInputLine(entry)) std::abort();
}

double Evaluations() {
  const double n = HighestDecade - LowestDecade + 1;
  return n < 1 ? 0 : 288 * n * n + 6912 * n * n * n;
}

// --- The arithmetic alone, in the search's loop order ----------------------------

std::int64_t AcceptedCount;
CombinationRecord AcceptedRecord;

Extended Total(int scheme) {
  return CombinationTotal(scheme, LoadReal6(SlotValue[1]), LoadReal6(SlotValue[2]),
                          LoadReal6(SlotValue[3]));
}

// The record is filled as the search fills it, then dropped.
void Evaluate(int scheme) {
  const Real6 total = StoreReal6(Total(scheme));
  const Extended value = LoadReal6(total);
  if (value < LoadReal6(LowerBound) || value > LoadReal6(UpperBound)) return;
  const Extended entered = LoadReal6(EnteredValue);
  AcceptedRecord.Topology = static_cast<std::uint16_t>(scheme);
  AcceptedRecord.X1 = SlotValue[1];
  AcceptedRecord.X2 = SlotValue[2];
  AcceptedRecord.X3 = SlotValue[3];
  AcceptedRecord.Deviation = StoreReal6(((entered - value) * 100.0L) / entered);
  AcceptedRecord.Decade1 = SlotChoice[4];
  AcceptedRecord.Decade2 = SlotChoice[5];
  AcceptedRecord.Decade3 = SlotChoice[6];
  ++AcceptedCount;
  benchmark::DoNotOptimize(AcceptedRecord);
}

// Two-part schemes once per pair, slot 3 at index 1 and the lowest decade.
void EvaluateSchemes(std::int16_t lowest, std::int16_t highest) {
  for (int scheme = 0; scheme < TopologyCount; ++scheme) {
    if (scheme <= 1) {
      SlotChoice[3] = 1;
      SlotChoice[6] = lowest;
      SetComponentValue(3);
      Evaluate(scheme);
      continue;
    }
    for (SlotChoice[3] = 1; SlotChoice[3] <= E12Count; ++SlotChoice[3])
      for (SlotChoice[6] = lowest; SlotChoice[6] <= highest; ++SlotChoice[6]) {
        SetComponentValue(3);
        Evaluate(scheme);
      }
  }
}

void EvaluateAll() {
  const std::int16_t lowest = LowestDecade;
  const std::int16_t highest = HighestDecade;
  for (SlotChoice[1] = 1; SlotChoice[1] <= E12Count; ++SlotChoice[1])
    for (SlotChoice[4] = lowest; SlotChoice[4] <= highest; ++SlotChoice[4]) {
      SetComponentValue(1);
      for (SlotChoice[2] = 1; SlotChoice[2] <= E12Count; ++SlotChoice[2])
        for (SlotChoice[5] = lowest; SlotChoice[5] <= highest; ++SlotChoice[5]) {
          SetComponentValue(2);
          EvaluateSchemes(lowest, highest);
        }
    }
}

// --- Benchmarks ------------------------------------------------------------------

void BM_GenerateCombinations(benchmark::State& state, const char* entry) {
  EnterSearch(entry);
  for (auto _ : state) {
    SetUpScriptedConsole();
    GenerateCombinations();
  }
  OpenRecordFile(ScratchFile);
  state.counters["records"] = RecordCount(ScratchFile);
  CloseRecordFile(ScratchFile);
  state.counters["evaluations"] = Evaluations();
  state.counters["ns_per_evaluation"] = benchmark::Counter(
      Evaluations(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ArithmeticAlone(benchmark::State& state, const char* entry) {
  EnterSearch(entry);
  for (auto _ : state) {
    AcceptedCount = 0;
    EvaluateAll();
  }
  state.counters["records"] = static_cast<double>(AcceptedCount);
  state.counters["evaluations"] = Evaluations();
  state.counters["ns_per_evaluation"] = benchmark::Counter(
      Evaluations(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK_CAPTURE(BM_GenerateCombinations, three_decades, "12 kOhm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArithmeticAlone, three_decades, "12 kOhm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateCombinations, seven_decades, "1.0100n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArithmeticAlone, seven_decades, "1.0100n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateCombinations, thirteen_decades, "0.1000000000u")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArithmeticAlone, thirteen_decades, "0.1000000000u")
    ->Unit(benchmark::kMillisecond);
