#pragma once
// Approximate search with Myers' bit-vector algorithm: the edit-distance
// column held as vertical differences in 64-bit words.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/hits.h"

namespace mb {

// The edit-distance column of the pattern against the text read so far, one
// bit per pattern position and sign of the vertical difference, in blocks of
// 64 rows. Only the blocks up to the last one that may hold a cell <= k are
// advanced; the score (the cell at the bottom) of every advanced block is kept
// exactly, so the score of the last row is the least number of errors of a
// match ending at the last character read. Needs 0 <= k < m.
class TMyersColumn {
 public:
  TMyersColumn(std::string_view pattern, int32_t k);

  // The state before any text character: cell i = i.
  void Reset();

  // Reads the text characters t[from .. to) (0-based) and calls
  // onHit(position, errors) for every hit, position 1-based and errors the
  // least number of errors of a match ending there.
  template <class OnHit>
  void Scan(const unsigned char* t, int64_t from, int64_t to, OnHit&& onHit) {
    if (blocks_ == 1)
      ScanWord(t, from, to, onHit);
    else
      ScanBlocks(t, from, to, onHit);
  }

 private:
  // One column step of block b: vp / vn are its positive / negative vertical
  // differences, eq its match bits for the text character, high the bit of
  // its bottom row and hin the horizontal difference entering at its top
  // (-1, 0 or +1). Returns the horizontal difference leaving at its bottom.
  static int32_t Advance(uint64_t& vp, uint64_t& vn, uint64_t eq, uint64_t high, int32_t hin) {
    const uint64_t negIn = hin < 0 ? 1 : 0;
    const uint64_t posIn = hin > 0 ? 1 : 0;
    const uint64_t xv = eq | vn;
    eq |= negIn;  // a -1 entering at the top acts as a match in the first row
    const uint64_t xh = (((eq & vp) + vp) ^ vp) | eq;
    uint64_t ph = vn | ~(xh | vp);
    uint64_t mh = vp & xh;
    const int32_t hout = (ph & high) != 0 ? 1 : ((mh & high) != 0 ? -1 : 0);
    ph = (ph << 1) | posIn;
    mh = (mh << 1) | negIn;
    vp = mh | ~(xv | ph);
    vn = ph & xv;
    return hout;
  }

  template <class OnHit>
  void ScanWord(const unsigned char* t, int64_t from, int64_t to, OnHit& onHit) {
    const uint64_t* const peq = peq_.data();
    const uint64_t high = high_;
    const int32_t k = k_;
    uint64_t vp = vp_[0], vn = vn_[0];
    int32_t score = score_[0];
    for (int64_t j = from; j < to; ++j) {
      // Hyyrö's formulation; the top row is 0 in every column (the match may
      // start anywhere), so nothing is shifted into the horizontal vectors.
      const uint64_t eq = peq[t[j]];
      const uint64_t xv = eq | vn;
      const uint64_t xh = (((eq & vp) + vp) ^ vp) | eq;
      const uint64_t ph = vn | ~(xh | vp);
      const uint64_t mh = vp & xh;
      score += static_cast<int32_t>((ph & high) != 0) - static_cast<int32_t>((mh & high) != 0);
      vp = (mh << 1) | ~(xv | (ph << 1));
      vn = (ph << 1) & xv;
      if (score <= k) onHit(j + 1, score);
    }
    vp_[0] = vp;
    vn_[0] = vn;
    score_[0] = score;
  }

  template <class OnHit>
  void ScanBlocks(const unsigned char* t, int64_t from, int64_t to, OnHit& onHit) {
    const int32_t blocks = blocks_;
    const int32_t k = k_;
    const uint64_t lastHigh = high_;
    const int32_t lastHeight = m_ - 64 * (blocks - 1);
    uint64_t* const vp = vp_.data();
    uint64_t* const vn = vn_.data();
    int32_t* const score = score_.data();
    int32_t y = last_;
    for (int64_t j = from; j < to; ++j) {
      const uint64_t* const eq = peq_.data() + static_cast<std::size_t>(t[j]) * blocks;
      int32_t carry = 0;
      for (int32_t b = 0; b <= y; ++b) {
        carry = Advance(vp[b], vn[b], eq[b], b + 1 == blocks ? lastHigh : uint64_t{1} << 63, carry);
        score[b] += carry;
      }
      // The cut-off: the next block's top cell is <= k only when the cell
      // above it was k in the previous column and a match or a falling
      // horizontal difference brings it down; a block whose bottom is k + its
      // height or more holds no cell <= k.
      if (y + 1 < blocks && score[y] - carry <= k && ((eq[y + 1] & 1) != 0 || carry < 0)) {
        ++y;
        const bool last = y + 1 == blocks;
        vp[y] = ~uint64_t{0};
        vn[y] = 0;
        score[y] = score[y - 1] - carry + (last ? lastHeight : 64);
        carry = Advance(vp[y], vn[y], eq[y], last ? lastHigh : uint64_t{1} << 63, carry);
        score[y] += carry;
      } else {
        while (y > 0 && score[y] >= k + (y + 1 == blocks ? lastHeight : 64)) --y;
      }
      if (y + 1 == blocks && score[y] <= k) onHit(j + 1, score[y]);
    }
    last_ = y;
  }

  int32_t m_;
  int32_t k_;
  int32_t blocks_;
  int32_t last_ = 0;           // the last block advanced
  uint64_t high_;              // the bit of row m in the last block
  std::vector<uint64_t> peq_;  // match bits: block b of character c at c * blocks + b
  std::vector<uint64_t> vp_, vn_;
  std::vector<int32_t> score_;  // the cell at the bottom of each block
};

// Myers' bit-vector search for any m. Returns the end position of the first
// hit, 0 for none, -1 when k is outside 0 <= k < m.
int32_t ApproxMyers(std::string_view text, std::string_view pattern, int32_t errorBound,
                    TApproxHitList* list, uint8_t kMode);

// ApproxMyers with the lanes of a long text in scalar registers, as on a
// processor without AVX2, so that both ways are tested on any processor.
int32_t ApproxMyersScalar(std::string_view text, std::string_view pattern, int32_t errorBound,
                          TApproxHitList* list, uint8_t kMode);

}  // namespace mb
