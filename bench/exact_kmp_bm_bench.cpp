// The Knuth-Morris-Pratt and Boyer-Moore entries of the exact catalogue on a
// 10 MiB random text, with the standard library's Horspool searcher as the
// reference for "Horspool (unrolled)".

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <string_view>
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

// All occurrences with the standard searcher, restarting one past each hit;
// the searcher (its table) is built at every call, like the entries' tables.
int32_t StdHorspoolSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
  int32_t count = 0;
  for (auto from = text.begin();;) {
    const auto hit = std::search(from, text.end(), searcher);
    if (hit == text.end()) break;
    ++count;
    if (list != nullptr) list->push_back(static_cast<int32_t>(hit - text.begin() + 1));
    from = hit + 1;
  }
  return count;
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

void BM_StdHorspool(benchmark::State& state) {
  const auto sigma = static_cast<int32_t>(state.range(0));
  const auto m = static_cast<int32_t>(state.range(1));
  const std::string& text = Text(sigma);
  const std::string pattern = PatternFrom(text, m);
  TPositionList hits;
  StdHorspoolSearch(text, pattern, &hits);
  if (!CheckHits(state, hits, text, pattern)) return;
  for (auto _ : state) benchmark::DoNotOptimize(StdHorspoolSearch(text, pattern, nullptr));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

const std::vector<int64_t> kSigmas = {2, 4, 20, 64, 254};
const std::vector<int64_t> kLengths = {2, 4, 8, 16, 32, 62, 128, 256, 400};

BENCHMARK(BM_KmpBoyerMoore)
    ->ArgNames({"entry", "sigma", "m"})
    ->ArgsProduct({{2, 3, 4, 5, 6, 7}, kSigmas, kLengths})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdHorspool)
    ->ArgNames({"sigma", "m"})
    ->ArgsProduct({kSigmas, kLengths})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mb::bench
