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
// (1 MiB, m 32, k 3: from 1.2 to 1.5 to 1.7 to 1.8 times the automaton).
// Where the processor has AVX2, the four lanes share one 256-bit register,
// each of the step's operations one instruction for all four, and only the
// table look-ups stay scalar (1 MiB, m 32, k 3: 4.4 to 5.9 times the
// automaton, against 1.7 to 1.8 with the lanes in scalar registers). The
// last block may be shorter than 64 rows, so its drop test uses its own
// height. An error bound that gives k < 0 or k >= m is refused (result -1).

#include "algorithms/approx_myers.h"

#include <algorithm>
#include <array>
#include <bit>

#include <immintrin.h>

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

// The hits of the lanes whose scores are at most k after `done` characters.
void ReportLanes(TLane* lanes, int lanesCount, const int64_t* score, int32_t k, int64_t done) {
  for (int s = 0; s < lanesCount; ++s) {
    if (score[s] <= k && done > lanes[s].Quiet) {
      const auto position = static_cast<int32_t>(lanes[s].Begin + done);
      if (lanes[s].First == 0) lanes[s].First = position;
      if (lanes[s].Hits != nullptr)
        lanes[s].Hits->push_back({position, static_cast<int32_t>(score[s])});
    }
  }
}

// RunLanes<4> with the four lanes in the 64-bit halves of one 256-bit
// register: the step's dozen operations then cost one instruction each for
// all lanes, and only the four table look-ups stay scalar.
__attribute__((target("avx2"))) void RunFourLanesAvx2(const unsigned char* t, const uint64_t* peq,
                                                      uint64_t rows, int32_t k, TLane* lanes,
                                                      int64_t length) {
  __m256i vp =
      _mm256_set_epi64x(static_cast<int64_t>(lanes[3].Vp), static_cast<int64_t>(lanes[2].Vp),
                        static_cast<int64_t>(lanes[1].Vp), static_cast<int64_t>(lanes[0].Vp));
  __m256i vn =
      _mm256_set_epi64x(static_cast<int64_t>(lanes[3].Vn), static_cast<int64_t>(lanes[2].Vn),
                        static_cast<int64_t>(lanes[1].Vn), static_cast<int64_t>(lanes[0].Vn));
  __m256i score = _mm256_set_epi64x(lanes[3].Score, lanes[2].Score, lanes[1].Score, lanes[0].Score);
  const unsigned char* const a0 = t + lanes[0].Begin;
  const unsigned char* const a1 = t + lanes[1].Begin;
  const unsigned char* const a2 = t + lanes[2].Begin;
  const unsigned char* const a3 = t + lanes[3].Begin;
  const uint64_t highBit = (rows >> 1) + 1;
  const __m256i high = _mm256_set1_epi64x(static_cast<int64_t>(highBit));
  const __m128i shift = _mm_cvtsi32_si128(std::countr_zero(highBit));
  const __m256i ones = _mm256_set1_epi64x(-1);
  const __m256i above = _mm256_set1_epi64x(k + 1);
  for (int64_t done = 0; done < length;) {
    const __m256i eq =
        _mm256_set_epi64x(static_cast<int64_t>(peq[a3[done]]), static_cast<int64_t>(peq[a2[done]]),
                          static_cast<int64_t>(peq[a1[done]]), static_cast<int64_t>(peq[a0[done]]));
    const __m256i xv = _mm256_or_si256(eq, vn);
    const __m256i xh =
        _mm256_or_si256(_mm256_xor_si256(_mm256_add_epi64(_mm256_and_si256(eq, vp), vp), vp), eq);
    const __m256i ph = _mm256_or_si256(vn, _mm256_andnot_si256(_mm256_or_si256(xh, vp), ones));
    const __m256i mh = _mm256_and_si256(vp, xh);
    score = _mm256_sub_epi64(
        _mm256_add_epi64(score, _mm256_srl_epi64(_mm256_and_si256(ph, high), shift)),
        _mm256_srl_epi64(_mm256_and_si256(mh, high), shift));
    const __m256i ph1 = _mm256_slli_epi64(ph, 1);
    vp = _mm256_or_si256(_mm256_slli_epi64(mh, 1),
                         _mm256_andnot_si256(_mm256_or_si256(xv, ph1), ones));
    vn = _mm256_and_si256(ph1, xv);
    ++done;
    const __m256i hit = _mm256_cmpgt_epi64(above, score);
    if (_mm256_testz_si256(hit, hit)) continue;
    alignas(32) int64_t scores[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(scores), score);
    ReportLanes(lanes, 4, scores, k, done);
  }
  alignas(32) uint64_t vps[4], vns[4];
  alignas(32) int64_t scores[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(vps), vp);
  _mm256_store_si256(reinterpret_cast<__m256i*>(vns), vn);
  _mm256_store_si256(reinterpret_cast<__m256i*>(scores), score);
  for (int s = 0; s < 4; ++s) {
    lanes[s].Vp = vps[s];
    lanes[s].Vn = vns[s];
    lanes[s].Score = static_cast<int32_t>(scores[s]);
    lanes[s].Begin += length;
    lanes[s].Quiet = std::max<int64_t>(lanes[s].Quiet - length, 0);
  }
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// The one-word search (m <= 64) over kLanes segments of the text at once.
constexpr int kLanes = 4;

int32_t SearchLanes(const unsigned char* t, int64_t n, std::string_view pattern, int32_t k,
                    TApproxHitList* list, bool vector) {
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
  static_assert(kLanes == 4);
  if (vector && HasAvx2())
    RunFourLanesAvx2(t, peq.data(), rows, k, lanes.data(), length);
  else
    RunLanes<kLanes>(t, peq.data(), rows, k, lanes.data(), length);
  RunLanes<1>(t, peq.data(), rows, k, &lanes[kLanes - 1], n - lanes[kLanes - 1].Begin);
  int32_t first = 0;
  for (int s = 0; s < kLanes; ++s) {
    if (first == 0) first = lanes[s].First;
    if (list != nullptr) list->insert(list->end(), buffers[s].begin(), buffers[s].end());
  }
  return first;
}

int32_t Search(std::string_view text, std::string_view pattern, int32_t errorBound,
               TApproxHitList* list, uint8_t kMode, bool vector) {
  const int32_t k = AllowedErrors(errorBound, pattern.size(), kMode);
  if (k < 0) return -1;
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto n = static_cast<int64_t>(text.size());
  // Lanes pay off once each reads far more than its warm-up.
  if (pattern.size() <= 64 && n >= kLanes * 16 * (2 * static_cast<int64_t>(pattern.size())))
    return SearchLanes(t, n, pattern, k, list, vector);
  TMyersColumn column(pattern, k);
  int32_t first = 0;
  column.Scan(t, 0, n, [&](int64_t position, int32_t errors) {
    if (first == 0) first = static_cast<int32_t>(position);
    if (list != nullptr) list->push_back({static_cast<int32_t>(position), errors});
  });
  return first;
}

}  // namespace

int32_t ApproxMyers(std::string_view text, std::string_view pattern, int32_t errorBound,
                    TApproxHitList* list, uint8_t kMode) {
  return Search(text, pattern, errorBound, list, kMode, true);
}

int32_t ApproxMyersScalar(std::string_view text, std::string_view pattern, int32_t errorBound,
                          TApproxHitList* list, uint8_t kMode) {
  return Search(text, pattern, errorBound, list, kMode, false);
}

}  // namespace mb
