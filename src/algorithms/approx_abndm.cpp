// Approximate search with the approximate BNDM filter.
//
// Every occurrence with at most k errors is at least m - k characters long,
// so a window of m - k text characters that starts where an occurrence
// starts lies inside it. The window is read backwards with the automaton
// that accepts, within k errors, the reversed factors of the pattern; its
// k + 1 rows are kept one word each and advanced as in the row-wise
// automaton. Reading stops when the last row dies (no factor is within k
// errors of what was read). Whenever the final state of the last row is
// active, the suffix read so far is within k errors of a pattern prefix: an
// occurrence may start there, and the next window starts at the longest
// such suffix. When the whole window was read and is within k errors of a
// prefix, an occurrence may start at the window's first character; the
// stretch from there to m + k characters on is verified forwards, which
// yields every end position with its least number of errors. Stretches that
// touch or overlap are verified as one, so every text position is verified
// at most once and its hit is reported once, in order. The verification of a
// stretch starts at or before the start of every occurrence ending inside it,
// so the least number of errors found is the true one.
//
// Cost: preprocessing O(m + 256) for the masks and the verifier; search
// O(kn) word operations in the worst case, and on random texts with small
// k / m about O(n k log(m) / (m - k)) (windows read only a few characters);
// the verification O(k (m + k)) per candidate window; space 256 words, k + 1
// rows and the verifier's state (at most m + 1 cells).
//
// Follows G. Navarro and M. Raffinot, "Fast and flexible string matching by
// combining bit-parallelism and suffix automata", ACM Journal of
// Experimental Algorithmics 5, 2000 (the automaton rows as in S. Wu and
// U. Manber, "Fast text searching allowing errors", CACM 35(10), 1992).
//
// Deliberate deviations:
// - The final state has no insertion loop. An occurrence whose first text
//   character is an inserted one is never needed: without that character
//   the rest ends at the same position with one error less. So fewer
//   windows become candidates; the shifts stay at most m - 2k (a suffix of
//   up to k characters is within k substitutions of a prefix).
// - Rows are 64 bits. A longer pattern is filtered with the automaton of its
//   first 64 characters (a window of 64 - k characters; an occurrence of the
//   whole pattern starts with one of this prefix) and verified whole; with
//   k >= 32 the window rule below leaves the whole text to the verifier.
// - The verifier is the row-wise automaton (32-bit rows) for m <= 32 and the
//   dynamic-programming column with cut-off above; both continue a stretch
//   where the previous one ended. The automaton scans up to three times as
//   fast as the column (10 MiB of random text, sigma 4 to 64, m 8 to 32).
// - Where w - k < 1 for the window length w (k about m / 2 and above), a
//   suffix of k characters is always within k errors of a prefix, so no
//   window shifts by more than one character and each is read for k + 1
//   characters or more: then the whole text goes through the verifier alone.
//   Measured at sigma 4, m 16, k 8: 15.5 s windowed against 2.4 s for the
//   automaton alone; m 32, k 16: 47 s against 3.4 s (10 MiB, loaded machine).

#include "algorithms/approx_abndm.h"

#include <algorithm>
#include <array>

#include "algorithms/approx_catalogue.h"
#include "algorithms/approx_dp.h"
#include "algorithms/approx_nfa.h"

namespace mb {

namespace {

constexpr int32_t kRowBits = 64;

// Calls onCandidate(start) for every window start (0-based, increasing) at
// which the whole window of head.size() - k characters is within k errors
// of a prefix of head (1 <= head.size() - k, head.size() <= 64).
template <class OnCandidate>
void ScanWindows(const unsigned char* t, int64_t n, std::string_view head, int32_t k,
                 OnCandidate&& onCandidate) {
  const auto mh = static_cast<int32_t>(head.size());
  const int64_t w = mh - k;
  // Bit mh - 1 - i of masks[c]: head character i is c (the reversed pattern,
  // so that shifting left moves towards the pattern's start).
  std::array<uint64_t, 256> masks{};
  for (int32_t i = 0; i < mh; ++i)
    masks[static_cast<unsigned char>(head[i])] |= uint64_t{1} << (mh - 1 - i);
  const uint64_t full = mh == kRowBits ? ~uint64_t{0} : (uint64_t{1} << mh) - 1;
  const uint64_t top = uint64_t{1} << (mh - 1);
  const uint64_t noTop = full & ~top;
  std::array<uint64_t, kRowBits> row;

  for (int64_t pos = 0; pos + w <= n;) {
    int64_t j = w - 1;  // window index of the character read last
    // After the first character every state is reachable with one error;
    // with none, the states the character leads into (from every state).
    row[0] = masks[t[pos + j]];
    for (int32_t d = 1; d <= k; ++d) row[d] = full;
    int64_t shift = w;
    for (;;) {
      if ((row[k] & top) != 0) {
        if (j == 0) {
          onCandidate(pos);
          break;
        }
        shift = j;
      }
      if (j == 0 || row[k] == 0) break;
      const uint64_t b = masks[t[pos + --j]];
      uint64_t old = row[0];         // row d - 1 before this character
      uint64_t nw = (old << 1) & b;  // row d - 1 after it
      row[0] = nw;
      for (int32_t d = 1; d <= k; ++d) {
        // Match, substitution and deleted pattern character move one state
        // on; an inserted text character stays (not into the final state).
        const uint64_t r = ((row[d] << 1) & b) | (((old | nw) << 1) & full) | (old & noTop);
        old = row[d];
        row[d] = r;
        nw = r;
      }
    }
    pos += shift;
  }
}

// ABNDM over text with verifier (a TNFARows or TDPColumn for pattern and k).
template <class Verifier>
int32_t Search(std::string_view text, std::string_view pattern, int32_t k, Verifier& verifier,
               TApproxHitList* list) {
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto n = static_cast<int64_t>(text.size());
  const auto m = static_cast<int64_t>(pattern.size());
  int32_t first = 0;
  auto onHit = [&](int64_t position, int32_t errors) {
    if (first == 0) first = static_cast<int32_t>(position);
    if (list != nullptr) list->push_back({static_cast<int32_t>(position), errors});
  };

  const std::string_view head = pattern.substr(0, kRowBits);
  const auto w = static_cast<int32_t>(head.size()) - k;
  if (w - k < 1) {
    verifier.Scan(t, 0, n, onHit);
    return first;
  }
  int64_t verifiedEnd = -1;  // verified positions end here (0-based, exclusive)
  ScanWindows(t, n, head, k, [&](int64_t start) {
    const int64_t end = std::min(n, start + m + k);
    if (start > verifiedEnd) {
      verifier.Reset();
      verifiedEnd = start;
    }
    verifier.Scan(t, verifiedEnd, end, onHit);
    verifiedEnd = end;
  });
  return first;
}

}  // namespace

int32_t ApproxABNDM(std::string_view text, std::string_view pattern, int32_t errorBound,
                    TApproxHitList* list, uint8_t kMode) {
  const int32_t k = AllowedErrors(errorBound, pattern.size(), kMode);
  if (k < 0) return -1;
  if (pattern.size() <= 32) {
    TNFARows rows(pattern, k);
    return Search(text, pattern, k, rows, list);
  }
  TDPColumn column(pattern, k);
  return Search(text, pattern, k, column, list);
}

}  // namespace mb
