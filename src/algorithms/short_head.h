#pragma once
// How many characters a backward window scan should read without a branch.
//
// A backward scan reads each window from its right end until its automaton
// has no edge; on random text most walks end after one to three characters,
// at random, so ending each on a branch costs a mispredicted branch per
// window. Reading the first h characters without a branch between them
// (stepping on through a dead state once an edge is missing) and testing
// once afterwards leaves a branch that is nearly always right, if few walks
// outlive h characters.

#include <algorithm>
#include <array>
#include <cstddef>

namespace mb {

// The fewest characters h (2 to 4, at most m) after which at most one walk in
// ten is still alive, judged on walks from every 16th place among the text's
// first 4096 characters; 0 where more survive four. Walker gives
// StepFromStart(c), Step(state, c) and Dead(state).
template <class Walker>
int ShortHead(const unsigned char* t, std::size_t n, std::size_t m, const Walker& walker) {
  std::array<std::size_t, 5> alive{};
  std::size_t walks = 0;
  for (std::size_t e = 3; e < std::min<std::size_t>(n, 4096); e += 16, ++walks) {
    auto state = walker.StepFromStart(t[e]);
    for (std::size_t h = 2; h <= 4; ++h) {
      state = walker.Step(state, t[e + 1 - h]);
      alive[h] += walker.Dead(state) ? 0 : 1;
    }
  }
  for (std::size_t h = 2; h <= std::min<std::size_t>(m, 4); ++h)
    if (walks > 0 && alive[h] * 10 <= walks) return static_cast<int>(h);
  return 0;
}

}  // namespace mb
