// Approximate search with Myers' bit-vector algorithm.
//
// The dynamic-programming column of Sellers' recurrence (free start in the
// text) changes by -1, 0 or +1 from one row to the next; the algorithm keeps
// these vertical differences as two bit vectors (VP: +1, VN: -1) and derives
// the next column's differences from them and the match bits of the text
// character with a handful of word operations, one addition propagating the
// effect of a match down the column. The cell of the last row (the score) is
// followed exactly by adding the horizontal difference that leaves the bottom
// row, so every hit comes with its least number of errors.
//
// Patterns up to 64 characters take one word; longer ones are split into
// blocks of 64 rows that pass the horizontal difference leaving one block's
// bottom into the next one's top. Only the blocks up to the last one that can
// hold a cell <= k are advanced (Ukkonen's cut-off by blocks): a block is
// dropped when its bottom cell is at least k plus its height, and the next
// block joins when its top cell can reach k, starting from the largest values
// its cells can take (all vertical differences +1), which the recurrence can
// only lower towards the true ones.
//
// Cost: preprocessing O(256 * ceil(m / 64)) for the match bits; search
// O(n * ceil(m / 64)) word operations in the worst case and O(n * ceil(k / 64))
// expected on random texts; space 256 * ceil(m / 64) words.
//
// Follows G. Myers, "A fast bit-vector algorithm for approximate string
// matching based on dynamic programming", JACM 46(3), 1999 (the blocks and
// their cut-off), in the formulation of H. Hyyrö, "Explaining and extending
// the bit-parallel approximate string matching algorithm of Myers", 2001.
//
// Deliberate deviations: the single-block case has a loop of its own (no
// horizontal difference enters its top), and on a long text it reads four
// segments of the text in lockstep, each starting its column m + k
// characters before its first reported position (no occurrence within k
// errors is longer), their hits kept apart and appended in order: one
// segment's step is a chain of about ten dependent operations, so a single
// chain leaves most of the processor idle (measured, 10 MiB, sigma 4, m 32,
// k 3, against the row-wise automaton: 1.2 to 1.35 times as fast with one
// segment, 1.8 to 2.3 times with four; on a busy machine, medians; 3 lanes
// measure as 4, 6 lanes slower), and one branch tests all lanes for a hit
// (1 MiB, m 32, k 3: from 1.2 to 1.5 to 1.7 to 1.8 times the automaton). The
// last block may be shorter than 64 rows, so its drop test uses its own
// height. An error bound that gives k < 0 or k >= m is refused (result -1).

#include "algorithms/approx_myers.h"

#include <algorithm>
#include <array>

#include "algorithms/approx_catalogue.h"

namespace mb {

TMyersColumn::TMyersColumn(std::string_view pattern, int32_t k)
    : m_(static_cast<int32_t>(pattern.size())),
      k_(k),
      blocks_((m_ + 63) / 64),
      high_(uint64_t{1} << ((m_ - 1) % 64)),
      peq_(static_cast<std::size_t>(256 * blocks_), 0),
      vp_(static_cast<std::size_t>(blocks_)),
      vn_(static_cast<std::size_t>(blocks_)),
      score_(static_cast<std::size_t>(blocks_)) {
  for (int32_t i = 0; i < m_; ++i) {
    const auto c = static_cast<unsigned char>(pattern[static_cast<std::size_t>(i)]);
    peq_[static_cast<std::size_t>(c) * blocks_ + i / 64] |= uint64_t{1} << (i % 64);
  }
  Reset();
}

void TMyersColumn::Reset() {
  for (int32_t b = 0; b < blocks_; ++b) {
    vp_[b] = ~uint64_t{0};
    vn_[b] = 0;
    score_[b] = b + 1 == blocks_ ? m_ : 64 * (b + 1);
  }
  // The block of row k holds the last cell <= k (row k itself, cell k).
  last_ = k_ > 0 ? (k_ - 1) / 64 : 0;
}

namespace {

// A text segment read by the one-word recurrence beside others. Its column
// starts afresh m + k characters before its first reported position (no
// occurrence within k errors is longer), so its scores <= k are exact there.
struct TLane {
  uint64_t Vp = ~uint64_t{0}, Vn = 0;
  int32_t Score = 0;
  int64_t Begin = 0;  // the 0-based text index of its next character
  int64_t Quiet = 0;  // characters to read before its first reported position
  TApproxHitList* Hits = nullptr;
  int32_t First = 0;
};

// Reads length characters of every lane in lockstep: the lanes' recurrences
// are independent, so the processor overlaps their dependency chains, which
// bound a single lane.
template <int Lanes>
void RunLanes(const unsigned char* t, const uint64_t* peq, uint64_t rows, int32_t k, TLane* lanes,
              int64_t length) {
  uint64_t vp[Lanes], vn[Lanes];
  int32_t score[Lanes];
  const unsigned char* at[Lanes];
  for (int s = 0; s < Lanes; ++s) {
    vp[s] = lanes[s].Vp;
    vn[s] = lanes[s].Vn;
    score[s] = lanes[s].Score;
    at[s] = t + lanes[s].Begin;
  }
  const uint64_t high = (rows >> 1) + 1;
  const int32_t above = k + 1;
  for (int64_t done = 0; done < length;) {
    int32_t any = 0;  // negative when some lane's score is at most k
    for (int s = 0; s < Lanes; ++s) {
      const uint64_t eq = peq[at[s][done]];
      const uint64_t xv = eq | vn[s];
      const uint64_t xh = (((eq & vp[s]) + vp[s]) ^ vp[s]) | eq;
      const uint64_t ph = vn[s] | ~(xh | vp[s]);
      const uint64_t mh = vp[s] & xh;
      score[s] += static_cast<int32_t>((ph & high) != 0) - static_cast<int32_t>((mh & high) != 0);
      vp[s] = (mh << 1) | ~(xv | (ph << 1));
      vn[s] = (ph << 1) & xv;
      any |= score[s] - above;
    }
    ++done;
    // Hits are rare: one branch for all lanes, the lanes sorted out after it.
    if (any >= 0) continue;
    for (int s = 0; s < Lanes; ++s) {
      if (score[s] <= k && done > lanes[s].Quiet) {
        const auto position = static_cast<int32_t>(lanes[s].Begin + done);
        if (lanes[s].First == 0) lanes[s].First = position;
        if (lanes[s].Hits != nullptr) lanes[s].Hits->push_back({position, score[s]});
      }
    }
  }
  for (int s = 0; s < Lanes; ++s) {
    lanes[s].Vp = vp[s];
    lanes[s].Vn = vn[s];
    lanes[s].Score = score[s];
    lanes[s].Begin += length;
    lanes[s].Quiet = std::max<int64_t>(lanes[s].Quiet - length, 0);
  }
}

// The one-word search (m <= 64) over kLanes segments of the text at once.
constexpr int kLanes = 4;

int32_t SearchLanes(const unsigned char* t, int64_t n, std::string_view pattern, int32_t k,
                    TApproxHitList* list) {
  const auto m = static_cast<int32_t>(pattern.size());
  std::array<uint64_t, 256> peq{};
  for (int32_t i = 0; i < m; ++i)
    peq[static_cast<unsigned char>(pattern[static_cast<std::size_t>(i)])] |= uint64_t{1} << i;
  const uint64_t rows = m == 64 ? ~uint64_t{0} : (uint64_t{1} << m) - 1;
  // Every lane reads `length` characters; lane s > 0 starts `warm` characters
  // before the end of lane s - 1's reported part. The rest of the text
  // follows in the last lane alone.
  const int64_t warm = m + k;
  const int64_t length = (n + (kLanes - 1) * warm) / kLanes;
  std::array<TLane, kLanes> lanes;
  std::array<TApproxHitList, kLanes> buffers;
  for (int s = 0; s < kLanes; ++s) {
    lanes[s].Score = m;
    lanes[s].Begin = s * (length - warm);
    lanes[s].Quiet = s == 0 ? 0 : warm;
    lanes[s].Hits = list == nullptr ? nullptr : (s == 0 ? list : &buffers[s]);
  }
  RunLanes<kLanes>(t, peq.data(), rows, k, lanes.data(), length);
  RunLanes<1>(t, peq.data(), rows, k, &lanes[kLanes - 1], n - lanes[kLanes - 1].Begin);
  int32_t first = 0;
  for (int s = 0; s < kLanes; ++s) {
    if (first == 0) first = lanes[s].First;
    if (list != nullptr) list->insert(list->end(), buffers[s].begin(), buffers[s].end());
  }
  return first;
}

}  // namespace

int32_t ApproxMyers(std::string_view text, std::string_view pattern, int32_t errorBound,
                    TApproxHitList* list, uint8_t kMode) {
  const int32_t k = AllowedErrors(errorBound, pattern.size(), kMode);
  if (k < 0) return -1;
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto n = static_cast<int64_t>(text.size());
  // Lanes pay off once each reads far more than its warm-up.
  if (pattern.size() <= 64 && n >= kLanes * 16 * (2 * static_cast<int64_t>(pattern.size())))
    return SearchLanes(t, n, pattern, k, list);
  TMyersColumn column(pattern, k);
  int32_t first = 0;
  column.Scan(t, 0, n, [&](int64_t position, int32_t errors) {
    if (first == 0) first = static_cast<int32_t>(position);
    if (list != nullptr) list->push_back({static_cast<int32_t>(position), errors});
  });
  return first;
}

}  // namespace mb
