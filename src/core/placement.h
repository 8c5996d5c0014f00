#pragma once
// Where an iteration's text and pattern lie in memory.
//
// A search's speed depends on more than the algorithm: where the text starts
// relative to a cache line and a page, and how its addresses relate to the
// tables the call allocates and to the stack (loads that alias an earlier
// store's address modulo 4 KiB wait for it; lines that map to the sets the
// tables occupy evict them). Measured on this machine, the same call on the
// same bytes took 18.5 us at one text offset and 31 us at another, and which
// offsets are slow shifted with the heap's and the stack's layout, which
// differ from one process to the next (the environment's and the arguments'
// sizes alone move them). Left alone, each process measures one placement,
// consistently, and two processes disagree.
//
// So a run places the text (and the single pattern) itself, at an offset
// into a page-aligned buffer that changes from iteration to iteration:
//   text offset of iteration i in cell (m, sigma)
//       = (b(m, sigma) + floor(i * phi * 4096)) mod 4096,  phi = 0.6180339887...
// and the pattern's likewise with its own base and sqrt(2) - 1 for phi. The
// Weyl sequence spreads any number of iterations evenly over the page (the
// first five lie at least 1/7 of a page apart), so the relative placement of
// text and tables sweeps all phases within a cell in every process: a
// placement effect becomes spread inside the run, where the verdict rule
// sees it, instead of a bias between runs. The offsets depend only on the
// cell and the iteration, so every process, and every fork of a run, places
// an iteration's bytes alike.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/run_case.h"

namespace mb {

inline constexpr uint32_t kPlacementPage = 4096;

// The byte offsets (below kPlacementPage) of iteration `iteration` of cell (m, sigma).
uint32_t TextOffset(int32_t m, int32_t sigma, int64_t iteration);
uint32_t PatternOffset(int32_t m, int32_t sigma, int64_t iteration);

// "text and pattern at a page offset that changes per iteration (Weyl sequence over 4096 bytes)":
// how a run places its bytes, as the results record it.
const char* PlacementDescription();

// A page-aligned buffer a run copies bytes into at a chosen offset. The
// buffer grows as needed and is reused; a view it returns is valid until
// the next Place.
class TPlacedBytes {
 public:
  std::string_view Place(std::string_view bytes, uint32_t offset);

 private:
  struct TFree {
    void operator()(char* p) const;
  };
  std::unique_ptr<char, TFree> buffer_;
  std::size_t capacity_ = 0;
};

// A run's placement: copies each iteration's text and single pattern to
// their offsets; the searches read the copies (TRunCase::SearchText and
// SearchPattern). Copying writes every page of the text, so it is resident
// before the timed calls. Pattern sets stay where they are: every entry
// copies them into tables of its own.
class TRunPlacement {
 public:
  // base is added to every iteration's index (fork f of a run measures as
  // iterations f * I on).
  explicit TRunPlacement(int64_t base = 0) : base_(base) {}
  void Place(TRunCase& c, int32_t m, int32_t sigma, int64_t iteration);

 private:
  int64_t base_;
  TPlacedBytes text_, pattern_;
};

}  // namespace mb
