// Approximate search by bit-parallel diagonals (BPD).
//
// The automaton that accepts the text substrings within k errors of the
// pattern has a state (r, c) for r errors and c pattern characters read. Its
// active states on one diagonal (c - r constant) always form the rows from
// some row D down to k, because a deleted pattern character moves a state
// one step down its diagonal without reading text. So diagonal d is the one
// number D_d (k + 1 when none is active), kept in k + 1 bits in unary (bit r
// set: row r inactive) plus one separator bit, and one text character moves
// every diagonal at once:
//   D'_d = min(D_d + 1, D_{d+1} + 1, least r >= D_{d-1} with P[d + r] = t)
// (substitution, inserted text character, match), the last term taken with
// one subtraction per word that stops at each field's separator. Diagonal 0
// is always wholly active.
//
// The paper keeps the m - k diagonals that can lead to state (k, m). That
// misses end positions reached by inserting text characters after the last
// pattern character (the states (r, m), r < k, lie on the diagonals beyond),
// and it cannot say how many errors a hit has. This file keeps all m
// diagonals instead, with pattern positions beyond m that never match; the
// states beyond column m so made feed no real state, so every real state is
// exact. A position is a hit when (k, m) is active, and its least number of
// errors is the least i with (i, m) active, i.e. bit i of diagonal m - i
// clear: the highest clear bit of a mask of those k + 1 bits gives it.
//
// When m (k + 2) bits exceed 64, the pattern is cut into j pieces (the fewest
// that fit), each searched with floor(k / j) errors: an occurrence with k
// errors leaves one piece with at most that many. Several pieces share a
// word when their fields fit; each piece's first diagonal sees diagonal 0 as
// wholly active. Around every end position of a piece the text that can hold
// a whole occurrence (m + k characters back, m - first piece + k forward) is
// verified by the edit-distance column (Myers' bit vectors, which give the
// same values as the dynamic-programming column); windows that meet
// are verified as one stretch, so every text position is read once by the
// verifier, every hit is reported once and in order, and the stretch's start
// lies before the start of every occurrence it reports, so the errors it
// reports are the least. If the pieces get no longer than their error count,
// every position would pass, and the whole text is verified.
//
// Cost: preprocessing O(256 w + m k) for the masks of the w words; search
// O(n w) word operations plus the verification, O(ceil(m / 64)) per verified
// character; space 256 masks per word.
//
// Follows R. Baeza-Yates and G. Navarro, "Faster approximate string
// matching", Algorithmica 23(2), 1999 (the diagonal automaton and the
// partitioning of the pattern into pieces with verification).
//
// Deliberate deviations: all m diagonals are kept (see above), so the whole
// pattern fits one word for m (k + 2) <= 64 rather than (m - k)(k + 2);
// pieces that fit are packed into words rather than one piece per word;
// the verifier is the bit-vector column rather than the cell-by-cell one
// (measured, 10 MiB, m = 32, k = 16: 1.8 s against 3.0 s at sigma 4, 0.9 s
// against 1.6 s at sigma 20, where most positions are verified); an error
// bound that gives k < 0 or k >= m is refused (result -1).

#include "algorithms/approx_bpd.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "algorithms/approx_catalogue.h"
#include "algorithms/approx_myers.h"

namespace mb {

namespace {

constexpr int32_t kWordBits = 64;

// One word of diagonals: some pattern pieces, each in consecutive fields of
// k + 2 bits (diagonal d of a piece in its field d - 1), all with k errors.
struct TDiagonalWord {
  std::array<uint64_t, 256> Masks{};  // field d, bit r: piece[d + r] (1-based) = c
  uint64_t NotFirst = ~uint64_t{0};   // clears the first field of every piece
  uint64_t Final = 0;                 // bit k of field len - k of every piece
  uint64_t Low = 0;                   // bit 0 of every field
  uint64_t Separators = 0;            // bit k + 1 of every field
  uint64_t Start = 0;                 // every field's k + 1 value bits: all inactive
  int32_t Shift = 0;                  // k + 2
  int32_t Fields = 0;                 // fields used so far

  // Adds a piece of the pattern (its characters p[0 .. len)) after those in.
  void AddPiece(const unsigned char* p, int32_t len, int32_t k) {
    Shift = k + 2;
    const int32_t first = Fields;
    const uint64_t values = (uint64_t{1} << (k + 1)) - 1;
    for (int32_t d = 1; d <= len; ++d) {
      const int32_t at = (first + d - 1) * Shift;
      Low |= uint64_t{1} << at;
      Separators |= uint64_t{1} << (at + k + 1);
      Start |= values << at;
      for (int32_t r = 0; r <= k && d + r <= len; ++r)
        Masks[p[d + r - 1]] |= uint64_t{1} << (at + r);
    }
    NotFirst &= ~(values << (first * Shift));
    Final |= uint64_t{1} << ((first + len - k - 1) * Shift + k);
    Fields += len;
  }

  // The state after text character c: see the recurrence above.
  uint64_t Step(uint64_t state, unsigned char c) const {
    const uint64_t matches = ~((state << Shift) & NotFirst) & Masks[c];
    const uint64_t marked = matches | Separators;
    const uint64_t lowest = (marked - Low) & ~marked;  // bits below the first match
    return (((state & (state >> Shift)) << 1) | Low) & lowest;
  }
};

// The whole pattern in one word, m (k + 2) <= 64: hits straight from the state.
int32_t SearchOneWord(const unsigned char* t, int64_t n, std::string_view pattern, int32_t k,
                      TApproxHitList* list) {
  const auto m = static_cast<int32_t>(pattern.size());
  TDiagonalWord word;
  word.AddPiece(reinterpret_cast<const unsigned char*>(pattern.data()), m, k);
  // Bit i of diagonal m - i for i = 0 .. k: state (i, m).
  uint64_t finals = 0;
  for (int32_t i = 0; i <= k; ++i) finals |= uint64_t{1} << ((m - i - 1) * (k + 2) + i);
  const int32_t top = (m - 1) * (k + 2);
  const uint64_t hit = word.Final;
  int32_t first = 0;
  uint64_t state = word.Start;
  for (int64_t j = 0; j < n; ++j) {
    state = word.Step(state, t[j]);
    if ((state & hit) == 0) {
      // The least i with state (i, m) active has the highest such bit.
      const int32_t bit = kWordBits - 1 - std::countl_zero(~state & finals);
      const int32_t errors = (top - bit) / (k + 1);
      if (first == 0) first = static_cast<int32_t>(j + 1);
      if (list != nullptr) list->push_back({static_cast<int32_t>(j + 1), errors});
    }
  }
  return first;
}

// Verifies stretches of the text with the edit-distance column (Myers'
// bit vectors), continuing where a window meets the one before.
class TStretchVerifier {
 public:
  TStretchVerifier(const unsigned char* t, int64_t n, std::string_view pattern, int32_t k,
                   TApproxHitList* list)
      : t_(t), n_(n), column_(pattern, k), list_(list) {}

  // Verifies the 1-based text positions start .. end (clipped to the text).
  void Verify(int64_t start, int64_t end) {
    start = std::max<int64_t>(start, 1);
    end = std::min(end, n_);
    if (end <= done_) return;
    int64_t from = done_ + 1;
    if (start > from) {
      column_.Reset();
      from = start;
    }
    column_.Scan(t_, from - 1, end, [this](int64_t position, int32_t errors) {
      if (first_ == 0) first_ = static_cast<int32_t>(position);
      if (list_ != nullptr) list_->push_back({static_cast<int32_t>(position), errors});
    });
    done_ = end;
  }

  int32_t First() const { return first_; }

 private:
  const unsigned char* t_;
  int64_t n_;
  TMyersColumn column_;
  TApproxHitList* list_;
  int64_t done_ = 0;  // the last position verified
  int32_t first_ = 0;
};

// The pattern in j pieces searched with k / j errors, occurrences verified.
int32_t SearchPieces(const unsigned char* t, int64_t n, std::string_view pattern, int32_t k,
                     int32_t j, TApproxHitList* list) {
  const auto m = static_cast<int32_t>(pattern.size());
  const int32_t pieceErrors = k / j;
  TStretchVerifier verifier(t, n, pattern, k, list);
  if (m / j <= pieceErrors) {
    verifier.Verify(1, n);  // every position would pass
    return verifier.First();
  }
  // The first m % j pieces are one character longer.
  std::vector<TDiagonalWord> words(1);
  const auto* p = reinterpret_cast<const unsigned char*>(pattern.data());
  int32_t firstLength = 0;
  for (int32_t piece = 0, at = 0; piece < j; ++piece) {
    const int32_t len = m / j + (piece < m % j ? 1 : 0);
    if (piece == 0) firstLength = len;
    if ((words.back().Fields + len) * (pieceErrors + 2) > kWordBits) words.emplace_back();
    words.back().AddPiece(p + at, len, pieceErrors);
    at += len;
  }
  std::vector<uint64_t> states(words.size());
  for (std::size_t w = 0; w < words.size(); ++w) states[w] = words[w].Start;
  const int64_t back = m + k - 1;
  const int64_t ahead = m - firstLength + k;
  for (int64_t e = 0; e < n; ++e) {
    bool passed = false;
    for (std::size_t w = 0; w < words.size(); ++w) {
      states[w] = words[w].Step(states[w], t[e]);
      passed |= (states[w] & words[w].Final) != words[w].Final;
    }
    if (passed) verifier.Verify(e + 1 - back, e + 1 + ahead);
  }
  return verifier.First();
}

}  // namespace

int32_t ApproxBPD(std::string_view text, std::string_view pattern, int32_t errorBound,
                  TApproxHitList* list, uint8_t kMode) {
  const int32_t k = AllowedErrors(errorBound, pattern.size(), kMode);
  if (k < 0) return -1;
  const auto m = static_cast<int32_t>(pattern.size());
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto n = static_cast<int64_t>(text.size());
  if (m * (k + 2) <= kWordBits) return SearchOneWord(t, n, pattern, k, list);
  int32_t j = 2;
  while ((m + j - 1) / j * (k / j + 2) > kWordBits) ++j;
  return SearchPieces(t, n, pattern, k, j, list);
}

}  // namespace mb
