// Text generation and the two reference entries of the exact catalogue.

#include <string>

#include "algorithms/exact_catalogue.h"
#include "bench_util.h"

namespace mb::bench {
namespace {

// The runs draw a new 50 MB text per iteration at the largest size, so text
// generation bounds how fast a run can walk the grid.
void BM_CreateRandomText(benchmark::State& state) {
  const auto length = static_cast<int32_t>(state.range(0));
  const auto sigma = static_cast<int32_t>(state.range(1));
  TRandom random(1);
  std::string text;
  for (auto _ : state) {
    CreateRandomText(length, sigma, text, random);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * length);
}
BENCHMARK(BM_CreateRandomText)
    ->Args({52428800, 2})
    ->Args({52428800, 254})
    ->Unit(benchmark::kMillisecond);

// Entry 0 (the library's substring search) and entry 1 (naive) on 10 MiB,
// one call including the walk over all hits.
void BM_ExactEntry(benchmark::State& state) {
  const auto entry = static_cast<uint8_t>(state.range(0));
  const auto sigma = static_cast<int32_t>(state.range(1));
  const auto m = static_cast<int32_t>(state.range(2));
  const std::string text = FixedText(10 * kMiB, sigma);
  const std::string pattern = PatternFrom(text, m);
  TPositionList hits;
  ExecuteSimpleAlgorithm(text, pattern, entry, &hits);
  TPositionList naive;
  ExecuteSimpleAlgorithm(text, pattern, 1, &naive);
  if (hits != naive || hits.empty()) {
    state.SkipWithError("hit lists differ from the naive search");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(ExecuteSimpleAlgorithm(text, pattern, entry, nullptr));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_ExactEntry)
    ->ArgNames({"entry", "sigma", "m"})
    ->ArgsProduct({{0, 1}, {2, 4, 20, 64, 254}, {2, 8, 32, 400}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mb::bench
