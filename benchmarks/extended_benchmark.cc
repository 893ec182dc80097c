// The operations of Extended one by one, in whichever form the build has (native or
// portable, numbers/extended.h), on 1024 values of the program's range (stored six-byte
// reals of part values and totals); benchmarks/compare-arithmetic runs both forms.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>

#include "numbers/number_text.h"
#include "numbers/real6.h"

namespace {

// Times single arithmetic, conversion and text operations over one shared table of reproducible
// operands. The table is drawn once, on first use, and each benchmark fetches it before its timed
// loop or prepares its input from it there. The operations on Extended values go through a common
// loop that takes the operation as a callable, while loading and formatting have loops of their
// own. Each reports items processed, so the rates are per operation and not per pass.
constexpr std::size_t ValueCount = 1024;

// Positive values from 10^-7 to 10^8, as the search and the report see them.
const std::array<Extended, ValueCount>& Values() {
  static const std::array<Extended, ValueCount> values = [] {
    std::array<Extended, ValueCount> drawn{};
    // The fixed seed gives the same operands on every run, so figures from separate runs or builds
    // compare like with like.
    std::mt19937_64 random(42);
    for (Extended& x : drawn) {
      const auto mantissa = static_cast<std::int64_t>(random() % 900000000 + 100000000);
      const int decade = static_cast<int>(random() % 16) - 15;
      // The round trip leaves each operand only the precision a six-byte real can hold.
      x = LoadReal6(StoreReal6(ScaleByPowerOfTen(mantissa, decade)));
    }
    return drawn;
  }();
  return values;
}

template <typename Operation>
void RunOnPairs(benchmark::State& state, Operation operation) {
  const auto& values = Values();
  for (auto _ : state)
    for (std::size_t i = 0; i < ValueCount; ++i) {
      // 7 is odd and so shares no factor with 1024: each value is the right operand exactly once
      // per pass, and never paired with itself. For i = 147, 1030 % 1024 picks value 6.
      Extended result = operation(values[i], values[(i * 7 + 1) % ValueCount]);
      benchmark::DoNotOptimize(result);
    }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ValueCount));
}

void BM_Add(benchmark::State& state) {
  RunOnPairs(state, [](Extended a, Extended b) { return a + b; });
}
void BM_Multiply(benchmark::State& state) {
  RunOnPairs(state, [](Extended a, Extended b) { return a * b; });
}
void BM_Divide(benchmark::State& state) {
  RunOnPairs(state, [](Extended a, Extended b) { return a / b; });
}
void BM_SquareRoot(benchmark::State& state) {
  // The unused second operand keeps the signature RunOnPairs calls.
  RunOnPairs(state, [](Extended a, Extended) { return SquareRoot(a); });
}
void BM_StoreAndLoadReal6(benchmark::State& state) {
  RunOnPairs(state, [](Extended a, Extended) { return LoadReal6(StoreReal6(a)); });
}
void BM_NearestInteger(benchmark::State& state) {
  RunOnPairs(state, [](Extended a, Extended) { return NearestInteger(a); });
}

void BM_LoadReal6(benchmark::State& state) {
  std::array<Real6, ValueCount> stored{};
  // Packed before timing starts, so that only the load is measured.
  for (std::size_t i = 0; i < ValueCount; ++i) stored[i] = StoreReal6(Values()[i]);
  for (auto _ : state)
    for (const Real6 x : stored) {
      Extended loaded = LoadReal6(x);
      benchmark::DoNotOptimize(loaded);
    }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ValueCount));
}

void BM_FormatReal(benchmark::State& state) {
  const auto& values = Values();
  for (auto _ : state)
    for (const Extended x : values) {
      std::string text = FormatReal(x, 1, 8);
      benchmark::DoNotOptimize(text);
    }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ValueCount));
}

}  // namespace

BENCHMARK(BM_Add);
BENCHMARK(BM_Multiply);
BENCHMARK(BM_Divide);
BENCHMARK(BM_SquareRoot);
BENCHMARK(BM_StoreAndLoadReal6);
BENCHMARK(BM_NearestInteger);
BENCHMARK(BM_LoadReal6);
BENCHMARK(BM_FormatReal);
