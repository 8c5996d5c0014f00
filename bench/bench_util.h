#pragma once
// Shared inputs of the benchmarks: fixed seeds, so every run measures the same texts.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "core/random.h"
#include "platform/heap_policy.h"

namespace mb::bench {

inline constexpr int32_t kMiB = 1 << 20;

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
