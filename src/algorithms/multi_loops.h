#pragma once
// The skip loop shared by the window searches whose shift comes from one
// table look-up per window (Wu-Manber, SBOM's first characters).

#include <cstdint>

namespace mb {

// Moves the window position x (any numbering) while x + 3 * step <= limit.
// ShiftAt(x) is the window's shift, 0 where the window needs more work;
// OnZero(x) does that work and returns the next position. step is the shift
// most windows have: the shifts at x, x + step, x + 2 step and x + 3 step
// are loaded together and the next window is the first of them that step
// alone does not pass, moved by its own shift, so one table round trip
// serves up to four windows. The windows visited are those of one window at
// a time. Returns the first position not handled.
template <typename TShiftAt, typename TOnZero>
inline int64_t SkipFourWindows(int64_t x, int64_t limit, int64_t step, TShiftAt shiftAt,
                               TOnZero onZero) {
  while (x + 3 * step <= limit) {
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

}  // namespace mb
