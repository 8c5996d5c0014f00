// Every exact catalogue entry, specified and extended, beside two outside
// searches, the standard
// library's std::boyer_moore_horspool_searcher (the yardstick) and glibc's
// memmem, over sigma {2, 4, 20, 64, 256} x m {4, 16, 64, 256} on 10 MiB random
// texts with the pattern cut from the middle of the text.
//
//   matchbench-bench --benchmark_filter=ExactRef --benchmark_repetitions=3
//       --benchmark_enable_random_interleaving=true
//       --benchmark_display_aggregates_only=true
//
// Names are ExactRef/<contestant>/sigma:S/m:M. Every iteration times the
// contestant and the yardstick back to back (alternating which goes first),
// so both see the same processor speed, in the thread's CPU time, so that
// time spent descheduled on a busy machine counts for neither; the iteration
// time is the contestant's. Each benchmark runs 7 such iterations (whole
// calls). The counter "rel" is the median over the iterations of
// time(yardstick) / time(contestant): the contestant's throughput relative to
// the yardstick's, above 1 when faster. The yardstick's own row is paired
// with itself, so its "rel" shows how far two identical calls drift apart.
// With repetitions, quote the median of "rel" and the spread between the
// repetitions (the _median and _cv aggregates). Each pair is timed only
// while no other program shares the processor core, as a run's rows are
// (core/contention_guard.h): such sharing slows some entries by up to 1.8
// times and the yardstick hardly, so "rel" would otherwise depend on the
// hour. The counter "contended" counts the pairs that had to be kept on a
// shared core (the guard's waiting budget spent).
//
// Every call is whole: tables and automata are built inside it, the searcher
// object of the yardstick too. The timed calls pass no hit list; before
// timing, every contestant's hit list is checked against the naive search.
// Entries that refuse a length (Shift-Or and Shift-And above 32, BNDM above 62,
// extended entries outside their declared lengths) are not registered for it,
// nor are extended entries whose instruction set the processor lacks.
//
// Texts come from CreateRandomText. Sigma 256 is all byte values: the
// generator draws below 256 and adds 2 modulo 256, a bijection of the uniform
// draw, so codes 0 and 1 occur as often as every other code (checked below).

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "algorithms/exact_catalogue.h"
#include "algorithms/kind_registry.h"
#include "algorithms/naive_search.h"
#include "bench_util.h"
#include "core/contention_guard.h"

namespace mb::bench {
namespace {

constexpr int32_t kTextLength = 10 * kMiB;
constexpr int kYardstick = -2;
constexpr int kMemmem = -1;
// Contestant kExtended + e is entry e of the extended catalogue.
constexpr int kExtended = 100;

const TExtendedEntry& ExtendedEntry(int contestant) {
  return DescribeKind(kSimpleKind).Extended[static_cast<std::size_t>(contestant - kExtended)];
}

// Every occurrence with the standard searcher (built at every call),
// restarting one past each hit.
int32_t StdHorspool(std::string_view text, std::string_view pattern, TPositionList* list) {
  const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
  int32_t first = 0;
  for (auto from = text.begin();;) {
    const auto hit = std::search(from, text.end(), searcher);
    if (hit == text.end()) break;
    const auto s = static_cast<int32_t>(hit - text.begin() + 1);
    if (first == 0) first = s;
    if (list != nullptr) list->push_back(s);
    from = hit + 1;
  }
  return first;
}

// Every occurrence with memmem, restarting one past each hit.
int32_t Memmem(std::string_view text, std::string_view pattern, TPositionList* list) {
  int32_t first = 0;
  const char* from = text.data();
  const char* const end = text.data() + text.size();
  while (from < end) {
    const void* hit =
        memmem(from, static_cast<std::size_t>(end - from), pattern.data(), pattern.size());
    if (hit == nullptr) break;
    const char* const h = static_cast<const char*>(hit);
    const auto s = static_cast<int32_t>(h - text.data() + 1);
    if (first == 0) first = s;
    if (list != nullptr) list->push_back(s);
    from = h + 1;
  }
  return first;
}

int32_t Run(int contestant, std::string_view text, std::string_view pattern, TPositionList* list) {
  if (contestant == kYardstick) return StdHorspool(text, pattern, list);
  if (contestant == kMemmem) return Memmem(text, pattern, list);
  if (contestant >= kExtended) return ExtendedEntry(contestant).Exact(text, pattern, list);
  return ExecuteSimpleAlgorithm(text, pattern, static_cast<uint8_t>(contestant), list) ? 1 : -1;
}

const std::string& Text(int32_t sigma) {
  return CachedText(kTextLength, sigma);
}

// The naive search's hits, once per text and length.
const TPositionList& NaiveHits(int32_t sigma, int32_t m) {
  static std::map<std::pair<int32_t, int32_t>, TPositionList> lists;
  auto [it, made] = lists.try_emplace({sigma, m});
  if (made) {
    const std::string& text = Text(sigma);
    NaiveSearch(text, PatternFrom(text, m), &it->second);
  }
  return it->second;
}

bool HoldsEveryByte(const std::string& text) {
  std::array<bool, 256> seen{};
  for (const char c : text) seen[static_cast<unsigned char>(c)] = true;
  return std::all_of(seen.begin(), seen.end(), [](bool b) { return b; });
}

void BM_ExactRef(benchmark::State& state, int contestant) {
  const auto sigma = static_cast<int32_t>(state.range(0));
  const auto m = static_cast<int32_t>(state.range(1));
  const std::string& text = Text(sigma);
  if (sigma == 256 && !HoldsEveryByte(text)) {
    state.SkipWithError("the sigma 256 text lacks some byte values");
    return;
  }
  const std::string pattern = PatternFrom(text, m);
  TPositionList hits;
  Run(contestant, text, pattern, &hits);
  const TPositionList& naive = NaiveHits(sigma, m);
  if (hits != naive || hits.empty()) {
    state.SkipWithError("hit list differs from the naive search");
    return;
  }
  state.counters["hits"] = static_cast<double>(hits.size());
  if (contestant >= kExtended)
    state.SetLabel(ExtendedEntry(contestant).Name);
  else if (contestant >= 0)
    state.SetLabel(SimpleAlgorithmNames[static_cast<std::size_t>(contestant)]);

  // One guard for the process, so that its quiet ratio comes from every
  // probe so far rather than from a moment of this point.
  static TContentionGuard guard(true);
  const int64_t contendedBefore = guard.Tally().Contended;
  std::vector<double> ratios;
  bool yardstickFirst = false;
  for (auto _ : state) {
    yardstickFirst = !yardstickFirst;
    double own = 0;
    double yardstick = 0;
    guard.Measure([&] {
      for (int turn = 0; turn < 2; ++turn) {
        const bool timeYardstick = (turn == 0) == yardstickFirst;
        const double start = ThreadSeconds();
        benchmark::DoNotOptimize(
            Run(timeYardstick ? kYardstick : contestant, text, pattern, nullptr));
        (timeYardstick ? yardstick : own) = ThreadSeconds() - start;
      }
    });
    state.SetIterationTime(own);
    ratios.push_back(yardstick / own);
  }
  state.counters["contended"] = static_cast<double>(guard.Tally().Contended - contendedBefore);
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  state.counters["rel"] = ratios[ratios.size() / 2];
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// Short ASCII names for the benchmark names; the labels carry the display names.
constexpr std::array<const char*, kSimpleAlgorithmCount> kEntryNames = {
    "00_Pos",        "01_Naive",      "02_KMP",         "03_KMPUnrolled",
    "04_BoyerMoore", "05_BMUnrolled", "06_QuickSearch", "07_HorspoolUnrolled",
    "08_BDM_OOP",    "09_BDM",        "10_BOM",         "11_ShiftOr",
    "12_ShiftAnd",   "13_BNDM",
};

bool Accepts(int contestant, int64_t m) {
  if (contestant >= kExtended) {
    const TExtendedEntry& e = ExtendedEntry(contestant);
    return (e.Supported == nullptr || e.Supported()) && m >= e.MinM && m <= e.MaxM;
  }
  if (contestant == 11 || contestant == 12) return m <= 32;
  if (contestant == 13) return m <= 62;
  return true;
}

// "X_FSBNDMq31": the entry's name with only its letters and digits.
std::string ExtendedBenchName(const char* name) {
  std::string out = "X_";
  for (const char* c = name; *c != '\0'; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) out += *c;
  return out;
}

const bool kRegistered = [] {
  std::vector<std::pair<int, std::string>> contestants = {{kYardstick, "std_bmh"},
                                                          {kMemmem, "memmem"}};
  for (int entry = 0; entry < kSimpleAlgorithmCount; ++entry)
    contestants.emplace_back(entry, kEntryNames[static_cast<std::size_t>(entry)]);
  const std::span<const TExtendedEntry> extended = DescribeKind(kSimpleKind).Extended;
  for (std::size_t e = 0; e < extended.size(); ++e)
    contestants.emplace_back(kExtended + static_cast<int>(e), ExtendedBenchName(extended[e].Name));
  for (const auto& [contestant, name] : contestants) {
    auto* b = benchmark::RegisterBenchmark(("ExactRef/" + name).c_str(), BM_ExactRef, contestant);
    b->ArgNames({"sigma", "m"})->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
    for (int64_t sigma : {2, 4, 20, 64, 256})
      for (int64_t m : {4, 16, 64, 256})
        if (Accepts(contestant, m)) b->Args({sigma, m});
  }
  return true;
}();

}  // namespace
}  // namespace mb::bench
