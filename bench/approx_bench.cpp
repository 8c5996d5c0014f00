// The approximate entries, the catalogue's four and the extended ones, on a
// 1 MiB random text, with the error quotas 10 and 30 percent as the
// approximate run passes them (k = quota * m / 100).
//
// Each iteration times the entry and two references in turn, so that the
// processor's speed changes hit all alike: the row-wise automaton (entry 1,
// up to m = 32) and a plain dynamic programming over the full column, without
// cut-off. The counters give the entry's speed relative to each (x_nfa,
// x_dp: the median of the per-iteration ratios of the reference's time to
// the entry's) and k.
//
//   matchbench-bench --benchmark_filter=BM_Approx

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "algorithms/approx_catalogue.h"
#include "algorithms/approx_dp.h"
#include "algorithms/kind_registry.h"
#include "bench_util.h"

namespace mb::bench {
namespace {

constexpr int32_t kTextLength = kMiB;
constexpr int kNfaEntry = 1;

const std::string& Text(int32_t sigma) {
  return CachedText(kTextLength, sigma);
}

int EntryCount() {
  return kApproxAlgorithmCount + static_cast<int>(DescribeKind(kApproxKind).Extended.size());
}

const TExtendedEntry* Extended(int entry) {
  if (entry < kApproxAlgorithmCount) return nullptr;
  return &DescribeKind(kApproxKind)
              .Extended[static_cast<std::size_t>(entry - kApproxAlgorithmCount)];
}

const char* EntryName(int entry) {
  const TExtendedEntry* e = Extended(entry);
  return e == nullptr ? ApproxAlgorithmNames[static_cast<std::size_t>(entry)] : e->Name;
}

// Whether the entry ran.
bool RunEntry(int entry, std::string_view text, std::string_view pattern, int32_t quote,
              TApproxHitList* hits) {
  if (const TExtendedEntry* e = Extended(entry))
    return e->Approx(text, pattern, quote, hits, kErrorsPercent) >= 0;
  return ExecuteApproxAlgorithm(text, pattern, quote, static_cast<uint8_t>(entry), hits,
                                kErrorsPercent);
}

// The full edit-distance column at every text position, no cut-off: the
// textbook method every other one is measured against.
int64_t PlainDP(std::string_view text, std::string_view pattern, int32_t k) {
  const std::size_t m = pattern.size();
  std::vector<int32_t> column(m + 1);
  for (std::size_t i = 0; i <= m; ++i) column[i] = static_cast<int32_t>(i);
  int64_t hits = 0;
  for (const char c : text) {
    int32_t diagonal = 0, above = 0;
    for (std::size_t i = 1; i <= m; ++i) {
      const int32_t left = column[i];
      const int32_t value =
          std::min({diagonal + (c != pattern[i - 1] ? 1 : 0), left + 1, above + 1});
      diagonal = left;
      column[i] = value;
      above = value;
    }
    hits += column[m] <= k;
  }
  return hits;
}

void BM_Approx(benchmark::State& state) {
  const auto entry = static_cast<int>(state.range(0));
  const auto sigma = static_cast<int32_t>(state.range(1));
  const auto m = static_cast<int32_t>(state.range(2));
  const auto quote = static_cast<int32_t>(state.range(3));
  const std::string& text = Text(sigma);
  const std::string pattern = PatternFrom(text, m);
  const int32_t k = AllowedErrors(quote, pattern.size(), kErrorsPercent);
  state.SetLabel(EntryName(entry));
  TApproxHitList hits;
  TApproxHitList reference;
  ApproxDP(text, pattern, quote, &reference, kErrorsPercent);
  if (!RunEntry(entry, text, pattern, quote, &hits) || hits != reference || hits.empty()) {
    state.SkipWithError("refused, or hit lists differ from dynamic programming");
    return;
  }
  const bool withNfa = m <= 32;
  std::vector<double> toNfa, toDp;
  for (auto _ : state) {
    const double ours = TimeCall([&] { RunEntry(entry, text, pattern, quote, nullptr); });
    if (withNfa)
      toNfa.push_back(TimeCall([&] { RunEntry(kNfaEntry, text, pattern, quote, nullptr); }) / ours);
    toDp.push_back(TimeCall([&] { benchmark::DoNotOptimize(PlainDP(text, pattern, k)); }) / ours);
    state.SetIterationTime(ours);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["hits"] = static_cast<double>(hits.size());
  state.counters["k"] = k;
  if (withNfa) state.counters["x_nfa"] = Median(toNfa);
  state.counters["x_dp"] = Median(toDp);
}

// Every entry at every point it takes; the automaton's entries only up to
// m = 32, the others where they accept the pattern length.
void ApproxArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"entry", "sigma", "m", "quote"});
  for (int entry = 0; entry < EntryCount(); ++entry)
    for (int64_t quote : {10, 30})
      for (int64_t sigma : {4, 20, 64})
        for (int64_t m : {8, 16, 32, 64, 256}) {
          const TExtendedEntry* e = Extended(entry);
          const bool takes = e != nullptr ? TakesLength(*e, static_cast<std::size_t>(m))
                                          : entry % 2 == 0 || m <= 32;
          if (takes) b->Args({entry, sigma, m, quote});
        }
}

BENCHMARK(BM_Approx)
    ->Apply(ApproxArgs)
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mb::bench
