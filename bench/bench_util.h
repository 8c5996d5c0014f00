#pragma once
// Shared inputs of the benchmarks: fixed seeds, so every run measures the same texts.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/random.h"
#include "platform/heap_policy.h"

namespace mb::bench {

inline constexpr int32_t kMiB = 1 << 20;

// The thread's processor time in seconds: on a machine shared with other
// work, the time this thread was not running counts against neither side of
// a comparison.
inline double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The processor time of one call, in seconds.
template <typename F>
double TimeCall(F&& call) {
  const double start = ThreadSeconds();
  call();
  return ThreadSeconds() - start;
}

// The median of v (the mean of the middle two for an even count); 0 for none.
inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t h = v.size() / 2;
  return v.size() % 2 == 1 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// Memory a timed call frees stays mapped for the next one, as in the
// program's runs, so that no figure depends on what the process allocated
// before it (see heap_policy.h).
inline const bool kFreedHeapKept = KeepFreedHeapMapped();

// A random text of the program's alphabet of size sigma, the same for every call with these
// arguments.
inline std::string FixedText(int32_t length, int32_t sigma, uint32_t seed = 12345u) {
  TRandom random(seed);
  std::string text;
  CreateRandomText(length, sigma, text, random);
  return text;
}

// FixedText(length, sigma), made once per process and kept for every benchmark.
inline const std::string& CachedText(int32_t length, int32_t sigma) {
  static std::map<std::pair<int32_t, int32_t>, std::string> texts;
  auto [it, made] = texts.try_emplace({length, sigma});
  if (made) it->second = FixedText(length, sigma);
  return it->second;
}

// A pattern cut out of the middle of text, so there is at least one hit.
inline std::string PatternFrom(const std::string& text, int32_t m) {
  return text.substr(text.size() / 2, static_cast<std::size_t>(m));
}

}  // namespace mb::bench
