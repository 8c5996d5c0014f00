// The bit-parallel entries of the exact catalogue (Shift-Or, Shift-And, BNDM)
// on a 10 MiB random text, for every pattern length they accept.

#include <map>
#include <string>

#include "algorithms/exact_catalogue.h"
#include "algorithms/naive_search.h"
#include "bench_util.h"

namespace mb::bench {
namespace {

constexpr int32_t kTextLength = 10 * kMiB;

const std::string& Text(int32_t sigma) {
  return CachedText(kTextLength, sigma);
}

// Entries 11 to 13 through the dispatcher, without a hit list, after their
// hits have been checked against the naive search.
void BM_BitParallel(benchmark::State& state) {
  const auto entry = static_cast<uint8_t>(state.range(0));
  const auto sigma = static_cast<int32_t>(state.range(1));
  const auto m = static_cast<int32_t>(state.range(2));
  const std::string& text = Text(sigma);
  const std::string pattern = PatternFrom(text, m);
  state.SetLabel(SimpleAlgorithmNames[entry]);
  TPositionList hits;
  TPositionList naive;
  NaiveSearch(text, pattern, &naive);
  if (!ExecuteSimpleAlgorithm(text, pattern, entry, &hits) || hits != naive || hits.empty()) {
    state.SkipWithError("hit lists differ from the naive search");
    return;
  }
  state.counters["hits"] = static_cast<double>(hits.size());
  for (auto _ : state)
    benchmark::DoNotOptimize(ExecuteSimpleAlgorithm(text, pattern, entry, nullptr));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// Only the lengths an entry accepts: Shift-Or and Shift-And up to 32, BNDM up to 62.
void BitParallelArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"entry", "sigma", "m"});
  for (int64_t entry : {11, 12, 13})
    for (int64_t sigma : {2, 4, 20, 64, 254})
      for (int64_t m : {2, 4, 8, 16, 32, 62})
        if (m <= (entry == 13 ? 62 : 32)) b->Args({entry, sigma, m});
}

BENCHMARK(BM_BitParallel)->Apply(BitParallelArgs)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mb::bench
