// The Knuth-Morris-Pratt and Boyer-Moore entries of the exact catalogue on a
// 10 MiB random text over many pattern lengths. Their comparison with the
// standard library's Horspool searcher is ExactRef (exact_reference_bench.cpp).

#include <map>
#include <string>
#include <vector>

#include "algorithms/exact_catalogue.h"
#include "algorithms/naive_search.h"
#include "bench_util.h"

namespace mb::bench {
namespace {

constexpr int32_t kTextLength = 10 * kMiB;

const std::string& Text(int32_t sigma) {
  return CachedText(kTextLength, sigma);
}

// Hit lists must equal the naive search's before anything is timed.
bool CheckHits(benchmark::State& state, const TPositionList& hits, const std::string& text,
               const std::string& pattern) {
  TPositionList naive;
  NaiveSearch(text, pattern, &naive);
  if (hits != naive || hits.empty()) {
    state.SkipWithError("hit lists differ from the naive search");
    return false;
  }
  state.counters["hits"] = static_cast<double>(hits.size());
  return true;
}

// Entries 2 to 7 through the dispatcher, without a hit list as in the detail
// measurement.
void BM_KmpBoyerMoore(benchmark::State& state) {
  const auto entry = static_cast<uint8_t>(state.range(0));
  const auto sigma = static_cast<int32_t>(state.range(1));
  const auto m = static_cast<int32_t>(state.range(2));
  const std::string& text = Text(sigma);
  const std::string pattern = PatternFrom(text, m);
  state.SetLabel(SimpleAlgorithmNames[entry]);
  TPositionList hits;
  ExecuteSimpleAlgorithm(text, pattern, entry, &hits);
  if (!CheckHits(state, hits, text, pattern)) return;
  for (auto _ : state)
    benchmark::DoNotOptimize(ExecuteSimpleAlgorithm(text, pattern, entry, nullptr));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

const std::vector<int64_t> kSigmas = {2, 4, 20, 64, 254};
const std::vector<int64_t> kLengths = {2, 4, 8, 16, 32, 62, 128, 256, 400};

BENCHMARK(BM_KmpBoyerMoore)
    ->ArgNames({"entry", "sigma", "m"})
    ->ArgsProduct({{2, 3, 4, 5, 6, 7}, kSigmas, kLengths})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mb::bench
