#pragma once
// Approximate search by simulating the nondeterministic automaton with bit
// vectors, one 32-bit word per number of errors.

#include <array>
#include <cstdint>
#include <string_view>

#include "algorithms/bit_parallel.h"
#include "core/hits.h"

namespace mb {

// The automaton's rows for 0 .. k errors (k < m <= 32): bit l - 1 of row i is
// set when the pattern prefix of length l matches a text substring ending at
// the last character read with at most i errors.
class TNFARows {
 public:
  TNFARows(std::string_view pattern, int32_t k)
      : masks_(ShiftAndTable(pattern)), h_(uint32_t{1} << (pattern.size() - 1)), k_(k) {
    Reset();
  }

  // The state before any text character: row i has its i lowest bits set
  // (a prefix of length l <= i matches the empty string with l deletions).
  void Reset() {
    rows_[0] = 0;
    for (int32_t i = 1; i <= k_; ++i) rows_[i] = (rows_[i - 1] << 1) | 1u;
  }

  // Reads the text characters t[from .. to) (0-based) one automaton step
  // each and calls onHit(position, errors) for every hit, position 1-based
  // and errors the least number of errors of a match ending there (the first
  // row whose final bit is set).
  template <class OnHit>
  void Scan(const unsigned char* t, int64_t from, int64_t to, OnHit&& onHit) {
    uint32_t* const row = rows_.data();
    const uint32_t* const masks = masks_.data();
    const uint32_t h = h_;
    const int32_t k = k_;
    for (int64_t j = from; j < to; ++j) {
      const uint32_t b = masks[t[j]];
      uint32_t old = row[0];                // row i - 1 before this character
      uint32_t nw = b & ((old << 1) | 1u);  // row i - 1 after it
      int32_t best = (nw & h) != 0 ? 0 : k + 1;
      row[0] = nw;
      for (int32_t i = 1; i <= k; ++i) {
        // Match, inserted text character, substitution, deleted pattern
        // character; the 1 keeps the prefix of length 1 reachable.
        const uint32_t r = (b & (row[i] << 1)) | old | ((old | nw) << 1) | 1u;
        old = row[i];
        row[i] = r;
        nw = r;
        if ((r & h) != 0 && i < best) best = i;
      }
      if (best <= k) onHit(j + 1, best);
    }
  }

 private:
  TMasks32 masks_;
  std::array<uint32_t, 32> rows_{};
  uint32_t h_;
  int32_t k_;
};

// Entry 1: one automaton step per text character. Returns the end position of
// the first hit, 0 for none, -1 for m > 32 or k outside 0 <= k < m.
int32_t ApproxNFA(std::string_view text, std::string_view pattern, int32_t errorBound,
                  TApproxHitList* list, uint8_t kMode);

}  // namespace mb
