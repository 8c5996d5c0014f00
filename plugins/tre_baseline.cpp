// The approximate baseline: TRE's approximate matcher. TRE reports one best
// match per call, so the hits (every end position j with the least number of
// errors of a substring ending there) come from one call per candidate end:
// the pattern, anchored at the end of a window of at most m + k characters
// that ends at j, matched with at most k errors (no substring within k
// errors of the pattern is longer than m + k). TRE's match always ends with
// a character aligned to the pattern; a substring that ends in inserted
// characters has one error more than the hit one position earlier, which the
// search carries over. Blocks of ends whose windows hold no match at all
// (one unanchored call over the block's text) are skipped, halving the
// blocks that do until they are small.
//
// The bytes go to TRE as wide characters (byte + 1), so that the locale does
// not decode them and byte 0 does not end the text; the pattern is compiled
// as an extended expression with every operator character escaped.

#include <tre/tre.h>

#include <climits>
#include <cstring>
#include <vector>

#include "matchbench/plugin.h"

namespace {

// Ends blocks of at most this many are searched end by end.
constexpr size_t kSmallBlock = 16;
constexpr size_t kFirstBlock = 4096;

class TRegex {
 public:
  TRegex() = default;
  ~TRegex() {
    if (compiled_) tre_regfree(&regex_);
  }
  TRegex(const TRegex&) = delete;
  TRegex& operator=(const TRegex&) = delete;

  bool Compile(const std::vector<wchar_t>& expression) {
    compiled_ =
        tre_regwncomp(&regex_, expression.data(), expression.size(), REG_EXTENDED) == REG_OK;
    return compiled_;
  }
  const regex_t* Get() const { return &regex_; }

 private:
  regex_t regex_{};
  bool compiled_ = false;
};

class TSearch {
 public:
  TSearch(const std::vector<wchar_t>& text, size_t m, int k, mb_hit_fn hit, void* ctx)
      : text_(text), span_(m + static_cast<size_t>(k)), hit_(hit), ctx_(ctx), maxCost_(k) {
    tre_regaparams_default(&params_);
    params_.cost_ins = params_.cost_del = params_.cost_subst = 1;
    params_.max_cost = k;
  }

  bool Compile(const unsigned char* pattern, size_t m) {
    std::vector<wchar_t> expression;
    for (size_t i = 0; i < m; ++i) {
      const int c = pattern[i] + 1;
      if (c < 128 && std::strchr("\\^$.[]|()*+?{}", c) != nullptr) expression.push_back(L'\\');
      expression.push_back(static_cast<wchar_t>(c));
    }
    if (!anywhere_.Compile(expression)) return false;
    expression.push_back(L'$');
    return atEnd_.Compile(expression);
  }

  // Every hit with its end in [from, to] (1-based ends); false when TRE failed.
  bool Ends(size_t from, size_t to) {
    if (to - from + 1 > kSmallBlock) {
      int found = Match(anywhere_, Start(from), to, nullptr);
      if (found <= 0) return found == 0;
      const size_t middle = from + (to - from) / 2;
      return Ends(from, middle) && Ends(middle + 1, to);
    }
    for (size_t end = from; end <= to; ++end) {
      int cost = INT_MAX;
      const int found = Match(atEnd_, Start(end), end, &cost);
      if (found < 0) return false;
      // TRE's match ends with a pattern character; one that ends with
      // inserted text characters costs one more than the hit before it.
      if (lastEnd_ != 0 && lastEnd_ + 1 == end && lastCost_ + 1 < cost) cost = lastCost_ + 1;
      if (cost > maxCost_) continue;
      lastEnd_ = end;
      lastCost_ = cost;
      if (hit_ != nullptr) hit_(ctx_, 0, end, cost);
    }
    return true;
  }

 private:
  // The first character of the window for ends from on.
  size_t Start(size_t end) const { return end > span_ ? end - span_ : 0; }

  // 1 with the cost when the characters [start, end) hold a match, 0 when
  // they do not, -1 when TRE failed.
  int Match(const TRegex& regex, size_t start, size_t end, int* cost) const {
    regamatch_t match{};
    const int result =
        tre_regawnexec(regex.Get(), text_.data() + start, end - start, &match, params_, 0);
    if (result == REG_NOMATCH) return 0;
    if (result != REG_OK) return -1;
    if (cost != nullptr) *cost = match.cost;
    return 1;
  }

  const std::vector<wchar_t>& text_;
  size_t span_;
  mb_hit_fn hit_;
  void* ctx_;
  regaparams_t params_{};
  int maxCost_;
  TRegex anywhere_, atEnd_;
  // The last hit so far: its end (0 for none) and its number of errors.
  size_t lastEnd_ = 0;
  int lastCost_ = 0;
};

int Search(const unsigned char* text, size_t n, const unsigned char* const* patterns,
           const size_t* lengths, size_t count, int k, mb_hit_fn hit, void* ctx) {
  // k >= m would make every position a hit (the catalogue refuses it too).
  if (count != 1 || lengths[0] == 0 || k < 0 || static_cast<size_t>(k) >= lengths[0] ||
      lengths[0] > INT_MAX / 2 || n > static_cast<size_t>(INT_MAX))
    return 1;
  std::vector<wchar_t> wide(n);
  for (size_t i = 0; i < n; ++i) wide[i] = static_cast<wchar_t>(text[i] + 1);
  TSearch search(wide, lengths[0], k, hit, ctx);
  if (!search.Compile(patterns[0], lengths[0])) return 1;
  for (size_t from = 1; from <= n; from += kFirstBlock)
    if (!search.Ends(from, from + kFirstBlock - 1 < n ? from + kFirstBlock - 1 : n)) return 1;
  return 0;
}

const mb_plugin kPlugin = {MB_PLUGIN_ABI, "tre", 2, Search};

}  // namespace

extern "C" const mb_plugin* mb_plugin_entry(void) {
  return &kPlugin;
}
