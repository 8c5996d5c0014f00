// Approximate search with a counting filter.
//
// A window of m text characters that ends where an occurrence with at most k
// errors ends shares at least m - k characters with the pattern (counted as a
// multiset). The filter slides such a window over the text, keeping per
// character code the pattern count minus the window count and the number of
// window characters that pair with a pattern character, and hands only the
// windows that reach m - k to a verifier: the dynamic-programming column with
// cut-off or the bit-parallel automaton. Windows that pass one after the
// other are verified as one continuous stretch, so every text position is
// processed at most once; after a window that fails, the next verification
// starts afresh at its window's first character. An occurrence longer than m
// is still found with its least number of errors: the window made of its
// first m characters passes as well, so the stretch reaches back to its start.
//
// Cost: preprocessing O(m + 256) for the counters (plus the verifier's
// tables); filtering O(n) with two table updates per text character; the
// verifier's cost only on the passing windows; space 256 counters on the
// stack and the verifier's state.
//
// Follows P. Jokinen, J. Tarhio and E. Ukkonen, "A comparison of approximate
// string matching algorithms", Software: Practice and Experience 26(12), 1996,
// and G. Navarro and M. Raffinot, "Flexible Pattern Matching in Strings", 2002.
//
// Deliberate deviations: a text shorter than the pattern is taken as one
// short first window (counted and, when it passes, verified as a whole),
// which finds the same hits as a search without the filter; an error bound
// that gives k < 0 or k >= m is refused (result -1), as is m > 32 with the
// automaton.

#include "algorithms/approx_filter.h"

#include <algorithm>
#include <array>

#include "algorithms/approx_catalogue.h"
#include "algorithms/approx_dp.h"
#include "algorithms/approx_nfa.h"

namespace mb {

namespace {

// Runs the counting filter over text and verifies the passing windows with
// verifier (a TDPColumn or TNFARows), appending its hits to list.
template <class Verifier>
void CountingFilterSearch(std::string_view text, std::string_view pattern, int32_t k,
                          Verifier& verifier, TApproxHitList* list) {
  std::array<int32_t, 256> cnt;
  PatternCharCounts(pattern, cnt);
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto n = static_cast<int64_t>(text.size());
  const auto m = static_cast<int64_t>(pattern.size());
  const int64_t needed = m - k;
  int64_t lastVerified = -1;

  // Verifies the 1-based text positions start .. end, continuing the previous
  // verification when it reached start or beyond.
  auto verify = [&](int64_t start, int64_t end) {
    int64_t j = lastVerified + 1;
    if (lastVerified < start) {
      verifier.Reset();
      j = start;
    }
    verifier.Scan(t, j - 1, end, [list](int64_t position, int32_t errors) {
      if (list != nullptr) list->push_back({static_cast<int32_t>(position), errors});
    });
    lastVerified = end;
  };

  int64_t matches = 0;
  const int64_t firstEnd = std::min(m, n);
  for (int64_t i = 0; i < firstEnd; ++i) {
    const unsigned char c = t[i];
    if (cnt[c] > 0) ++matches;
    --cnt[c];
  }
  if (matches >= needed) verify(1, firstEnd);

  for (int64_t e = m + 1; e <= n; ++e) {
    const unsigned char out = t[e - m - 1];
    if (cnt[out] >= 0) --matches;
    ++cnt[out];
    const unsigned char in = t[e - 1];
    if (cnt[in] > 0) ++matches;
    --cnt[in];
    if (matches >= needed) verify(e - m + 1, e);
  }
}

}  // namespace

int32_t ApproxFilterDP(std::string_view text, std::string_view pattern, int32_t errorBound,
                       TApproxHitList* list, uint8_t kMode) {
  const int32_t k = AllowedErrors(errorBound, pattern.size(), kMode);
  if (k < 0) return -1;
  TDPColumn column(pattern, k);
  CountingFilterSearch(text, pattern, k, column, list);
  return 0;
}

int32_t ApproxFilterNFA(std::string_view text, std::string_view pattern, int32_t errorBound,
                        TApproxHitList* list, uint8_t kMode) {
  const int32_t k = AllowedErrors(errorBound, pattern.size(), kMode);
  if (k < 0 || pattern.size() > 32) return -1;
  TNFARows rows(pattern, k);
  CountingFilterSearch(text, pattern, k, rows, list);
  return 0;
}

}  // namespace mb
