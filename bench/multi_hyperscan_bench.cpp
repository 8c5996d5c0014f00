// The multi-pattern entries beside Hyperscan: 10 patterns cut from a 10 MiB
// random text, at the alphabet sizes 4, 20 and 64 and the pattern lengths 4, 8
// and 16; and larger sets (100 and 1000 patterns) at sigma 20, where building
// the tries costs more than reading the text.
//
// Both sides are timed as whole calls: our entries build their tables at every
// call, and Hyperscan's side compiles the literal set, allocates its scratch,
// scans and frees both. Hyperscan reports every end offset of every pattern
// (no single-match flag), so its (pattern, end) pairs are compared with our
// hits' (pattern, start + length - 1) before anything is timed.
//
// Every iteration times one Hyperscan call and one call of the entry, in
// alternating order, so the processor's speed changes hit both alike; the
// times are the thread's processor time, so time spent descheduled on a busy
// machine counts for neither. The
// counters give the entry's throughput relative to Hyperscan's (x_hs: the
// median of the per-pair ratios, x_hs_lo and x_hs_hi the lowest and highest),
// the median whole call (call_ms), the entry's build alone (build_ms: the same
// call on an empty text) and Hyperscan's throughput (hs_GBps).
//
// BM_MultiShiftBound sets Wu-Manber and SBOM beside the latency bound of a
// search that moves by at most m - 1 per table look-up (see BoundLoop).
//
//   matchbench-bench --benchmark_filter='MultiVsHyperscan|MultiShiftBound'

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "algorithms/kind_registry.h"
#include "algorithms/multi_catalogue.h"
#include "bench_util.h"

#ifdef MB_HAVE_HYPERSCAN
#include <hs.h>
#endif

namespace mb::bench {
namespace {

#ifdef MB_HAVE_HYPERSCAN

constexpr int32_t kTextLength = 10 * kMiB;

const std::string& Text(int32_t sigma) {
  return CachedText(kTextLength, sigma);
}

// count patterns of length m cut from the text at evenly spaced places.
const TPatternList& Patterns(int32_t sigma, int32_t count, int32_t m) {
  static std::map<std::tuple<int32_t, int32_t, int32_t>, TPatternList> sets;
  auto [it, made] = sets.try_emplace({sigma, count, m});
  if (made) {
    const std::string& text = Text(sigma);
    for (int32_t k = 0; k < count; ++k) {
      const auto at = static_cast<std::size_t>(
          static_cast<int64_t>(text.size() - static_cast<std::size_t>(m)) * (k + 1) / (count + 1));
      it->second.push_back(text.substr(at, static_cast<std::size_t>(m)));
    }
  }
  return it->second;
}

// (pattern, end offset past the match) pairs, sorted.
using TEnds = std::vector<std::pair<uint32_t, uint64_t>>;

struct TScanContext {
  int64_t Count = 0;
  TEnds* Ends = nullptr;
};

int OnMatch(unsigned int id, unsigned long long /*from*/, unsigned long long to,
            unsigned int /*flags*/, void* context) {
  auto* c = static_cast<TScanContext*>(context);
  ++c->Count;
  if (c->Ends != nullptr) c->Ends->emplace_back(id, to);
  return 0;
}

// One whole Hyperscan call: compile the literals, allocate scratch, scan,
// free. Returns the number of matches, or -1 when Hyperscan failed.
int64_t HyperscanSearch(std::string_view text, const TPatternList& patterns, TEnds* ends) {
  std::vector<const char*> expressions;
  std::vector<std::size_t> lengths;
  std::vector<unsigned int> flags(patterns.size(), 0);
  std::vector<unsigned int> ids;
  for (std::size_t p = 0; p < patterns.size(); ++p) {
    expressions.push_back(patterns[p].data());
    lengths.push_back(patterns[p].size());
    ids.push_back(static_cast<unsigned int>(p));
  }
  hs_database_t* database = nullptr;
  hs_compile_error_t* error = nullptr;
  if (hs_compile_lit_multi(expressions.data(), flags.data(), ids.data(), lengths.data(),
                           static_cast<unsigned int>(patterns.size()), HS_MODE_BLOCK, nullptr,
                           &database, &error) != HS_SUCCESS) {
    hs_free_compile_error(error);
    return -1;
  }
  hs_scratch_t* scratch = nullptr;
  TScanContext context{0, ends};
  int64_t result = -1;
  if (hs_alloc_scratch(database, &scratch) == HS_SUCCESS &&
      hs_scan(database, text.data(), static_cast<unsigned int>(text.size()), 0, scratch, OnMatch,
              &context) == HS_SUCCESS)
    result = context.Count;
  hs_free_scratch(scratch);
  hs_free_database(database);
  return result;
}

// Entries 0..8 are the catalogue's, the rest the extended catalogue's.
int EntryCount() {
  return kMultiAlgorithmCount + static_cast<int>(DescribeKind(kMultiKind).Extended.size());
}

const char* EntryName(int entry) {
  if (entry < kMultiAlgorithmCount) return MultiAlgorithmNames[static_cast<std::size_t>(entry)];
  return DescribeKind(kMultiKind)
      .Extended[static_cast<std::size_t>(entry - kMultiAlgorithmCount)]
      .Name;
}

bool RunEntry(int entry, std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
  if (entry < kMultiAlgorithmCount)
    return ExecuteMultiAlgorithm(text, patterns, static_cast<uint8_t>(entry), hits);
  const TExtendedEntry& e =
      DescribeKind(kMultiKind).Extended[static_cast<std::size_t>(entry - kMultiAlgorithmCount)];
  return RunMultiRoutine(e.Multi, text, patterns, hits, nullptr);
}

// The entry's hits as Hyperscan reports them; false when they differ.
bool SameHits(const std::string& text, const TPatternList& patterns, int entry, TEnds& reference,
              int64_t& hitCount) {
  TMultiHitList hits;
  if (!RunEntry(entry, text, patterns, &hits)) return false;
  TEnds ends;
  ends.reserve(hits.size());
  for (const TTreffer& h : hits) {
    const std::size_t length = patterns[static_cast<std::size_t>(h.PatternIndex)].size();
    ends.emplace_back(static_cast<uint32_t>(h.PatternIndex),
                      static_cast<uint64_t>(h.Position) - 1 + length);
  }
  std::sort(ends.begin(), ends.end());
  std::sort(reference.begin(), reference.end());
  hitCount = static_cast<int64_t>(ends.size());
  return ends == reference;
}

void BM_MultiVsHyperscan(benchmark::State& state) {
  const auto entry = static_cast<int>(state.range(0));
  const auto sigma = static_cast<int32_t>(state.range(1));
  const auto m = static_cast<int32_t>(state.range(2));
  const auto count = static_cast<int32_t>(state.range(3));
  const std::string& text = Text(sigma);
  const TPatternList& patterns = Patterns(sigma, count, m);
  state.SetLabel(EntryName(entry));

  TEnds reference;
  if (HyperscanSearch(text, patterns, &reference) < 0) {
    state.SkipWithError("Hyperscan failed to compile or scan the set");
    return;
  }
  int64_t hitCount = 0;
  if (!RunEntry(entry, text, patterns, nullptr)) {
    state.SkipWithError("the entry refuses this set");
    return;
  }
  if (!SameHits(text, patterns, entry, reference, hitCount)) {
    state.SkipWithError("the entry's hits differ from Hyperscan's");
    return;
  }

  std::vector<double> builds;
  for (int k = 0; k < 5; ++k)
    builds.push_back(TimeCall([&] { RunEntry(entry, {}, patterns, nullptr); }));

  std::vector<double> ratios;
  std::vector<double> calls;
  std::vector<double> hsCalls;
  for (auto _ : state) {
    double hs = 0;
    double ours = 0;
    auto timeHs = [&] { hs = TimeCall([&] { HyperscanSearch(text, patterns, nullptr); }); };
    auto timeOurs = [&] { ours = TimeCall([&] { RunEntry(entry, text, patterns, nullptr); }); };
    if (ratios.size() % 2 == 0) {
      timeHs();
      timeOurs();
    } else {
      timeOurs();
      timeHs();
    }
    state.SetIterationTime(ours);
    ratios.push_back(hs / ours);
    calls.push_back(ours);
    hsCalls.push_back(hs);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["hits"] = static_cast<double>(hitCount);
  state.counters["x_hs"] = Median(ratios);
  state.counters["x_hs_lo"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["x_hs_hi"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["call_ms"] = 1e3 * Median(calls);
  state.counters["build_ms"] = 1e3 * Median(builds);
  state.counters["hs_GBps"] = static_cast<double>(text.size()) / Median(hsCalls) / 1e9;
}

// The latency bound of a window search that moves by at most m - 1 (the
// largest shift of Wu-Manber's two-character blocks, m - B + 1, and of SBOM's
// failure on the window's last character) with one table look-up per window:
// every window costs the chain text load, hash, table load, add, and the
// windows are m - 1 apart. This loop is that chain with every shift at m - 1.
int64_t BoundLoop(std::string_view text, int32_t m) {
  std::vector<uint8_t> table(0x1F20, static_cast<uint8_t>(m - 1));
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto n = static_cast<int64_t>(text.size());
  int64_t windows = 0;
  for (int64_t e = m; e <= n; ++windows) {
    const uint32_t index = (t[e - 2] & 31u) | (t[e - 1] & 31u) << 8;
    e += table[index];
  }
  return windows;
}

// Wu-Manber and SBOM against that bound, interleaved: x_bound is the
// median of the entry's call time over the bound loop's time in the same
// round (1.0 means at the bound, below 1 faster than the chain allows).
void BM_MultiShiftBound(benchmark::State& state) {
  const auto sigma = static_cast<int32_t>(state.range(0));
  const auto m = static_cast<int32_t>(state.range(1));
  const std::string& text = Text(sigma);
  const TPatternList& patterns = Patterns(sigma, 10, m);
  constexpr uint8_t kWuManber = 7;
  constexpr uint8_t kSbom = 8;
  std::vector<double> bounds;
  std::vector<double> wuManber;
  std::vector<double> sbom;
  int64_t windows = 0;
  for (auto _ : state) {
    const double bound = TimeCall([&] { windows = BoundLoop(text, m); });
    benchmark::DoNotOptimize(windows);
    const double wm = TimeCall([&] { ExecuteMultiAlgorithm(text, patterns, kWuManber, nullptr); });
    const double sb = TimeCall([&] { ExecuteMultiAlgorithm(text, patterns, kSbom, nullptr); });
    state.SetIterationTime(bound);
    bounds.push_back(bound);
    wuManber.push_back(wm / bound);
    sbom.push_back(sb / bound);
  }
  state.counters["bound_ms"] = 1e3 * Median(bounds);
  state.counters["ns_per_window"] = 1e9 * Median(bounds) / static_cast<double>(windows);
  state.counters["wm_x_bound"] = Median(wuManber);
  state.counters["wm_x_bound_hi"] = *std::max_element(wuManber.begin(), wuManber.end());
  state.counters["sbom_x_bound"] = Median(sbom);
  state.counters["sbom_x_bound_hi"] = *std::max_element(sbom.begin(), sbom.end());
}

BENCHMARK(BM_MultiShiftBound)
    ->ArgNames({"sigma", "m"})
    ->ArgsProduct({{4, 20, 64}, {8, 16}})
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void Grid(benchmark::internal::Benchmark* b) {
  b->ArgNames({"entry", "sigma", "m", "count"});
  for (int entry = 0; entry < EntryCount(); ++entry) {
    for (const int sigma : {4, 20, 64})
      for (const int m : {4, 8, 16}) b->Args({entry, sigma, m, 10});
    // One naive pass per pattern: 1000 of them take minutes and build nothing.
    for (const int count : {100, 1000})
      for (const int m : {8, 16})
        if (entry != 0 || count < 1000) b->Args({entry, 20, m, count});
  }
}

BENCHMARK(BM_MultiVsHyperscan)
    ->Apply(Grid)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

#else

void BM_MultiVsHyperscan(benchmark::State& state) {
  state.SkipWithError("Hyperscan (pkg-config libhs) was not found at build time; skipped");
  for (auto _ : state) {
  }
}

BENCHMARK(BM_MultiVsHyperscan)->Iterations(1);

#endif

}  // namespace
}  // namespace mb::bench
