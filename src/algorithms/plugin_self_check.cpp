// The plug-ins' self-check against the naive reference of their kind.

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "algorithms/approx_catalogue.h"
#include "algorithms/exact_catalogue.h"
#include "algorithms/multi_catalogue.h"
#include "algorithms/multi_naive.h"
#include "algorithms/naive_search.h"
#include "algorithms/plugin_entries.h"
#include "core/model.h"

namespace mb {

namespace {

// The self-check's inputs: alphabets, pattern lengths and the text length.
constexpr std::array<int32_t, 4> kCheckSigmas = {2, 4, 20, 256};
constexpr std::array<std::size_t, 7> kCheckLengths = {1, 2, 3, 4, 6, 9, 12};
constexpr std::size_t kCheckTextLength = 300;
constexpr std::array<int32_t, 3> kCheckErrorQuotes = {0, 30, 60};
constexpr std::array<std::size_t, 3> kCheckSetSizes = {1, 3, 8};

class TCheckInputs {
 public:
  explicit TCheckInputs(int32_t sigma) : sigma_(sigma) {}

  // A character of the alphabet: sigma 256 takes every byte value, smaller
  // ones letters (sigma 2: "ab", 4: "abcd", ...).
  char Draw() {
    const auto code = static_cast<int32_t>(random_() % static_cast<uint32_t>(sigma_));
    return static_cast<char>(sigma_ >= 256 ? code : 'a' + code);
  }
  std::string Text() {
    std::string text(kCheckTextLength, '\0');
    for (char& c : text) c = Draw();
    if (sigma_ >= 256) {  // the extreme byte values, also inside a pattern cut from here
      text[0] = text[150] = '\0';
      text[1] = text[151] = static_cast<char>(255);
    }
    return text;
  }
  // Random, or a piece of text (every other call).
  std::string Pattern(const std::string& text, std::size_t m) {
    cut_ = !cut_;
    if (cut_ && m <= text.size()) return text.substr(random_() % (text.size() - m + 1), m);
    std::string p(m, '\0');
    for (char& c : p) c = Draw();
    return p;
  }

 private:
  int32_t sigma_;
  std::mt19937 random_{20240611u + static_cast<uint32_t>(sigma_)};
  bool cut_ = false;
};

struct TCheckState {
  explicit TCheckState(TPluginEntry& entry) : Entry(entry) {}

  TPluginEntry& Entry;
  std::size_t Ran = 0, Refused = 0;
  std::string Failure;

  // Runs the plug-in on c and compares with reference; false after the first difference.
  template <class List>
  bool Compare(const TRunCase& c, int32_t sigma, std::size_t m, const char* refName,
               const List& reference, const auto& sort) {
    List hits;
    const bool ran = Entry.Search(c, &hits);
    if (Entry.Search(c, static_cast<List*>(nullptr)) != ran) {
      Failure = Head(sigma, m, c.Text.size()) +
                "it gives another answer (run or refused) when it only searches";
      return false;
    }
    if (!ran) {
      ++Refused;
      return true;
    }
    ++Ran;
    sort(hits);
    const std::string line = FirstDifferenceLine(refName, reference, Entry.Name().c_str(), hits);
    if (line.empty()) return true;
    Failure = Head(sigma, m, c.Text.size()) + line;
    return false;
  }

  std::string Head(int32_t sigma, std::size_t m, std::size_t n) const {
    return "plug-in " + Entry.Name() + " failed its self-check (sigma " + std::to_string(sigma) +
           ", m " + std::to_string(m) + ", " + std::to_string(n) + " bytes): ";
  }
};

void Unsorted(auto&) {}

}  // namespace

std::string SelfCheckPlugin(TPluginEntry& entry) {
  TCheckState state(entry);
  for (const int32_t sigma : kCheckSigmas) {
    TCheckInputs inputs(sigma);
    for (const std::size_t m : kCheckLengths) {
      TRunCase c;
      c.Text = inputs.Text();
      bool same = true;
      switch (entry.Kind()) {
        case kSimpleKind:
          for (int round = 0; round < 2 && same; ++round) {
            c.Pattern = inputs.Pattern(c.Text, m);
            TPositionList reference;
            NaiveSearch(c.Text, c.Pattern, &reference);
            same = state.Compare(c, sigma, m, SimpleAlgorithmNames[1], reference,
                                 Unsorted<TPositionList>);
          }
          break;
        case kMultiKind:
          for (std::size_t count : kCheckSetSizes) {
            c.Patterns.clear();
            for (std::size_t p = 0; p < count; ++p) c.Patterns.push_back(inputs.Pattern(c.Text, m));
            if (count > 2) c.Patterns.back() = c.Patterns.front();  // a repeated pattern
            TMultiHitList reference;
            NaiveMultiSearch(c.Text, c.Patterns, &reference);
            TRunPolicy<TMultiKind>::SortHits(reference);
            same = state.Compare(c, sigma, m, MultiAlgorithmNames[0], reference,
                                 TRunPolicy<TMultiKind>::SortHits);
            if (!same) break;
          }
          break;
        case kApproxKind:
          for (const int32_t quote : kCheckErrorQuotes) {
            c.Pattern = inputs.Pattern(c.Text, m);
            c.ErrorQuote = quote;
            TApproxHitList reference;
            if (!ExecuteApproxAlgorithm(c.Text, c.Pattern, quote, 0, &reference, kErrorsPercent))
              continue;  // a case the catalogue refuses
            same = state.Compare(c, sigma, m, ApproxAlgorithmNames[0], reference,
                                 Unsorted<TApproxHitList>);
            if (!same) break;
          }
          break;
      }
      if (!same) return state.Failure;
    }
  }
  if (state.Ran == 0)
    return "plug-in " + entry.Name() + " failed its self-check: it refused all " +
           std::to_string(state.Refused) + " cases";
  return "";
}

}  // namespace mb
