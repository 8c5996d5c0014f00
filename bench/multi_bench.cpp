// The nine multi-pattern entries on 1 MiB of random text, for the alphabet
// sizes 4, 20 and 64, sets of 5, 100 and 1000 random patterns (drawn as the
// run draws them, independently of the text) and pattern lengths 4, 8 and 32.
// Multiple Shift-And runs only where the set fits into its word (5 x 4).
//
// BM_MultiSearch times whole calls, the automaton or tables built at each call
// included, as the run measures them; its hit list is checked, sorted, against
// the naive entry before timing. BM_MultiBuild times the same calls on an
// empty text: everything an entry does before it reads the text.

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "algorithms/multi_catalogue.h"
#include "algorithms/multi_naive.h"
#include "bench_util.h"

namespace mb::bench {
namespace {

constexpr int kMultiShiftAnd = 4;

const std::string& TextOfSigma(int32_t sigma) {
  return CachedText(kMiB, sigma);
}

// The same random set for every entry with these arguments.
const TPatternList& PatternSet(int32_t sigma, int32_t count, int32_t m) {
  static std::map<std::tuple<int32_t, int32_t, int32_t>, TPatternList> sets;
  const auto key = std::make_tuple(sigma, count, m);
  auto it = sets.find(key);
  if (it == sets.end()) {
    TRandom random(777u + static_cast<uint32_t>(count * 1000 + m));
    TPatternList patterns(static_cast<std::size_t>(count));
    for (std::string& p : patterns) CreateRandomText(m, sigma, p, random);
    it = sets.emplace(key, std::move(patterns)).first;
  }
  return it->second;
}

void SortHits(TMultiHitList& hits) {
  std::sort(hits.begin(), hits.end(), [](const TTreffer& a, const TTreffer& b) {
    return std::tie(a.Position, a.PatternIndex) < std::tie(b.Position, b.PatternIndex);
  });
}

// The naive entry's sorted hits, computed once per set.
const TMultiHitList& Reference(int32_t sigma, int32_t count, int32_t m) {
  static std::map<std::tuple<int32_t, int32_t, int32_t>, TMultiHitList> lists;
  const auto key = std::make_tuple(sigma, count, m);
  auto it = lists.find(key);
  if (it == lists.end()) {
    TMultiHitList hits;
    NaiveMultiSearch(TextOfSigma(sigma), PatternSet(sigma, count, m), &hits);
    SortHits(hits);
    it = lists.emplace(key, std::move(hits)).first;
  }
  return it->second;
}

void BM_MultiSearch(benchmark::State& state) {
  const auto entry = static_cast<uint8_t>(state.range(0));
  const auto sigma = static_cast<int32_t>(state.range(1));
  const auto count = static_cast<int32_t>(state.range(2));
  const auto m = static_cast<int32_t>(state.range(3));
  const std::string& text = TextOfSigma(sigma);
  const TPatternList& patterns = PatternSet(sigma, count, m);
  TMultiHitList hits;
  if (!ExecuteMultiAlgorithm(text, patterns, entry, &hits)) {
    state.SkipWithError("the entry did not run");
    return;
  }
  SortHits(hits);
  if (hits != Reference(sigma, count, m)) {
    state.SkipWithError("hit list differs from the naive search");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(ExecuteMultiAlgorithm(text, patterns, entry, nullptr));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["hits"] = static_cast<double>(hits.size());
}

void BM_MultiBuild(benchmark::State& state) {
  const auto entry = static_cast<uint8_t>(state.range(0));
  const TPatternList& patterns =
      PatternSet(static_cast<int32_t>(state.range(1)), static_cast<int32_t>(state.range(2)),
                 static_cast<int32_t>(state.range(3)));
  for (auto _ : state)
    benchmark::DoNotOptimize(ExecuteMultiAlgorithm(std::string_view(), patterns, entry, nullptr));
}

// Every entry, alphabet, set size and length; Multiple Shift-And only where
// its 32 bits hold the set.
void Grid(benchmark::internal::Benchmark* b) {
  b->ArgNames({"entry", "sigma", "count", "m"});
  for (int entry = 0; entry < kMultiAlgorithmCount; ++entry)
    for (const int sigma : {4, 20, 64})
      for (const int count : {5, 100, 1000})
        for (const int m : {4, 8, 32})
          if (entry != kMultiShiftAnd || count * m <= 32) b->Args({entry, sigma, count, m});
}

BENCHMARK(BM_MultiSearch)->Apply(Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiBuild)->Apply(Grid)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mb::bench
