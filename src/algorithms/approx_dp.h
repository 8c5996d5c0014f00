#pragma once
// Approximate search by dynamic programming with Ukkonen's cut-off.

#include <cstdint>
#include <string_view>
#include <vector>

#include "algorithms/approx_catalogue.h"
#include "core/hits.h"

namespace mb {

// The edit-distance column of the pattern against the text read so far:
// cell i is the least number of errors with which the pattern prefix of
// length i matches a text substring ending at the last character read. Only
// rows up to the cut-off row (the last row whose cell may still be <= k) are
// computed; the cells above it keep older values, which are all above k.
// Needs 0 <= k < m.
class TDPColumn {
 public:
  TDPColumn(std::string_view pattern, int32_t k)
      : pattern_(reinterpret_cast<const unsigned char*>(pattern.data())),
        m_(static_cast<int32_t>(pattern.size())),
        k_(k),
        cells_(pattern.size() + 1) {
    Reset();
  }

  // The state before any text character: cell i = i, cut-off row k + 1.
  void Reset() {
    for (int32_t i = 0; i <= m_; ++i) cells_[i] = i;
    lact_ = k_ + 1;
  }

  // Reads the text characters t[from .. to) (0-based) one column step each
  // and calls onHit(position, errors) for every hit, position 1-based and
  // errors the least number of errors of a match ending there.
  template <class OnHit>
  void Scan(const unsigned char* t, int64_t from, int64_t to, OnHit&& onHit) {
    // The state is kept in locals while scanning, so that the stores into
    // the column cannot force it back to memory.
    int32_t* const cell = cells_.data();
    const unsigned char* const p = pattern_;
    const int32_t m = m_;
    const int32_t k = k_;
    int32_t lact = lact_;
    for (int64_t j = from; j < to; ++j) {
      const unsigned char c = t[j];
      int32_t pC = 0;  // cell i - 1 before this character
      int32_t nC = 0;  // cell i - 1 after it
      for (int32_t i = 1; i <= lact; ++i) {
        const int32_t old = cell[i];
        const int32_t v = c == p[i - 1] ? pC : Min3(nC, pC, old) + 1;
        pC = old;
        cell[i] = v;
        nC = v;
      }
      while (cell[lact] > k) --lact;  // cell 0 is 0, so this stops
      if (lact == m)
        onHit(j + 1, cell[m]);
      else
        ++lact;
    }
    lact_ = lact;
  }

 private:
  const unsigned char* pattern_;
  int32_t m_;
  int32_t k_;
  int32_t lact_ = 0;
  std::vector<int32_t> cells_;
};

// Entry 0: one column step per text character. Returns the end position of
// the first hit, 0 for none, -1 when k is outside 0 <= k < m.
int32_t ApproxDP(std::string_view text, std::string_view pattern, int32_t errorBound,
                 TApproxHitList* list, uint8_t kMode);

}  // namespace mb
