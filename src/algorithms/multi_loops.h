#pragma once
// Loop helpers shared by the multi-pattern searches: the skip loop of the
// window searches whose shift comes from one table look-up per window
// (Wu-Manber, SBOM's first characters), the report of an output list, and a
// guard that keeps a walk without a hit list from being dropped by the
// compiler.

#include <cstddef>
#include <cstdint>

#include "algorithms/multi_catalogue.h"

namespace mb {

// Moves the window position x (any numbering) while x + 3 * step <= limit.
// ShiftAt(x) is the window's shift, 0 where the window needs more work;
// OnZero(x) does that work and returns the next position. step is the shift
// most windows have. The windows visited are those of one window at a time;
// how they are visited depends on the share p of the first 1024 windows
// that move by step:
// - p below 1/4: one window at a time.
// - p from 1/4: the shifts at x, x + step, x + 2 step and x + 3 step are
//   loaded together and the next window is the first of them that step
//   alone does not pass, moved by its own shift, picked without a branch:
//   one table round trip serves 1 + p + p^2 + p^3 windows on average.
// - p from 15/16: one window at a time with a branch on step, which is
//   nearly always taken: the processor runs ahead through the next windows
//   instead of waiting for each shift's load.
// Measured with 10 patterns: Wu-Manber at sigma 4 (p 0.07 and 0 at m 8 and
// 16) 10 and 16 % faster one at a time than by four; SBOM there (p 0.43)
// 16 to 19 % slower; SBOM at sigma 64, m 16 (p 0.95) 17 % faster with the
// branch, while Wu-Manber at sigma 64 (p 0.87 at m 16) is 33 % slower so and
// level at p 0.92 (m 8). Returns the first position not handled.
template <typename TShiftAt, typename TOnZero>
inline int64_t SkipWindows(int64_t x, int64_t limit, int64_t step, TShiftAt shiftAt,
                           TOnZero onZero) {
  const int64_t last = limit - 3 * step;  // the last position handled
  int64_t sampled = 0;
  int64_t full = 0;
  for (int64_t at = x; at <= last && sampled < 1024; ++at, ++sampled)
    full += shiftAt(at) == step ? 1 : 0;
  if (4 * full < sampled) {
    while (x <= last) {
      const int64_t s = shiftAt(x);
      x = s == 0 ? onZero(x) : x + s;
    }
    return x;
  }
  if (16 * full >= 15 * sampled) {
    while (x <= last) {
      const int64_t s = shiftAt(x);
      if (s == step) {
        x += step;
        continue;
      }
      x = s == 0 ? onZero(x) : x + s;
    }
    return x;
  }
  while (x <= last) {
    const int64_t s1 = shiftAt(x);
    if (s1 == 0) {
      x = onZero(x);
      continue;
    }
    int64_t s2 = shiftAt(x + step);
    int64_t s3 = shiftAt(x + 2 * step);
    int64_t s4 = shiftAt(x + 3 * step);
#if defined(__GNUC__)
    // Loaded whatever the outcome, so the compiler selects instead of branching.
    asm("" : "+r"(s2), "+r"(s3), "+r"(s4));
#endif
    int64_t d = 3 * step + s4;
    d = s3 == step ? d : 2 * step + s3;
    d = s2 == step ? d : step + s2;
    d = s1 == step ? d : s1;
    x += d;
  }
  return x;
}

// Appends a hit for each pattern of list (its length, then the pattern
// numbers) ending at the 1-based text position end, in list order. Kept out
// of line so the walks stay small.
[[gnu::noinline]] inline void ReportEnd(const int32_t* list, int64_t end,
                                        const TPatternList& patterns, TMultiHitList& hits) {
  const int32_t count = list[0];
  for (int32_t k = 1; k <= count; ++k) {
    const int32_t index = list[k];
    const auto length = static_cast<int64_t>(patterns[static_cast<std::size_t>(index)].size());
    hits.push_back({index, static_cast<int32_t>(end - length + 1)});
  }
}

// A walk through an automaton reports nothing when there is no hit list, so
// the compiler could drop it; the searches must still do it (the run times
// them without a list).
inline void KeepWalk(const void* node) {
#if defined(__GNUC__)
  asm volatile("" : : "r"(node));
#else
  (void)node;
#endif
}

}  // namespace mb
