// The four entries of the approximate catalogue on a 1 MiB random text, with
// the error quotas 10 and 30 percent as the approximate run passes them.

#include <map>
#include <string>

#include "algorithms/approx_catalogue.h"
#include "algorithms/approx_dp.h"
#include "bench_util.h"

namespace mb::bench {
namespace {

constexpr int32_t kTextLength = kMiB;

const std::string& Text(int32_t sigma) {
  return CachedText(kTextLength, sigma);
}

// One dispatcher call without a hit list, after the entry's hits have been
// checked against dynamic programming.
void BM_Approx(benchmark::State& state) {
  const auto entry = static_cast<uint8_t>(state.range(0));
  const auto sigma = static_cast<int32_t>(state.range(1));
  const auto m = static_cast<int32_t>(state.range(2));
  const auto quote = static_cast<int32_t>(state.range(3));
  const std::string& text = Text(sigma);
  const std::string pattern = PatternFrom(text, m);
  state.SetLabel(ApproxAlgorithmNames[entry]);
  TApproxHitList hits;
  TApproxHitList reference;
  ApproxDP(text, pattern, quote, &reference, kErrorsPercent);
  if (!ExecuteApproxAlgorithm(text, pattern, quote, entry, &hits, kErrorsPercent) ||
      hits != reference || hits.empty()) {
    state.SkipWithError("hit lists differ from dynamic programming");
    return;
  }
  state.counters["hits"] = static_cast<double>(hits.size());
  for (auto _ : state)
    benchmark::DoNotOptimize(
        ExecuteApproxAlgorithm(text, pattern, quote, entry, nullptr, kErrorsPercent));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// The NFA-based entries (1 and 3) only up to m = 32.
void ApproxArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"entry", "sigma", "m", "quote"});
  for (int64_t entry : {0, 1, 2, 3})
    for (int64_t quote : {10, 30})
      for (int64_t sigma : {4, 20, 64})
        for (int64_t m : {8, 16, 32, 64, 256})
          if (entry % 2 == 0 || m <= 32) b->Args({entry, sigma, m, quote});
}

BENCHMARK(BM_Approx)->Apply(ApproxArgs)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mb::bench
