// The automaton searches of the exact catalogue: backward DAWG matching on
// node objects (entry 8) and on flat arrays (entry 9), and backward oracle
// matching (entry 10), on 10 MiB of random text.
//
// Small alphabets are their hard case: windows are read far before a factor
// fails, so shifts stay short. Long patterns make the automaton's construction
// (2m + 2 rows of 256 edges, built at every call) and its cache footprint count.

#include <map>
#include <string>

#include "algorithms/exact_catalogue.h"
#include "algorithms/naive_search.h"
#include "bench_util.h"

namespace mb::bench {
namespace {

const std::string& TextOfSigma(int32_t sigma) {
  return CachedText(10 * kMiB, sigma);
}

void BM_AutomatonEntry(benchmark::State& state) {
  const auto entry = static_cast<uint8_t>(state.range(0));
  const auto sigma = static_cast<int32_t>(state.range(1));
  const auto m = static_cast<int32_t>(state.range(2));
  const std::string& text = TextOfSigma(sigma);
  const std::string pattern = PatternFrom(text, m);
  TPositionList hits;
  ExecuteSimpleAlgorithm(text, pattern, entry, &hits);
  TPositionList naive;
  NaiveSearch(text, pattern, &naive);
  if (hits != naive || hits.empty()) {
    state.SkipWithError("hit list differs from the naive search");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(ExecuteSimpleAlgorithm(text, pattern, entry, nullptr));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_AutomatonEntry)
    ->ArgNames({"entry", "sigma", "m"})
    ->ArgsProduct({{8, 9, 10}, {2, 4, 20, 64, 254}, {2, 4, 8, 16, 32, 62, 128, 256, 400}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mb::bench
