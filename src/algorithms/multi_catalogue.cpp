#include "algorithms/multi_catalogue.h"

#include <exception>

#include "algorithms/aho_corasick.h"
#include "algorithms/commentz_walter.h"
#include "algorithms/multi_naive.h"
#include "algorithms/multi_shift_and.h"
#include "algorithms/sbom.h"
#include "algorithms/set_horspool.h"
#include "algorithms/wu_manber.h"

namespace mb {

const TAlgorithmNames<TMultiKind> MultiAlgorithmNames = {
    "Naiver Algorithmus", "Naive Trie-Suche", "Aho-Corasick", "Advanced AC", "Multiple Shift-And",
    "Commentz-Walter",    "Set Horspool",     "Wu-Manber",    "SBOM",
};

const std::array<TColor, 9> MultiAlgorithmColors = {{
    {255, 255, 255},  // white
    {128, 128, 128},  // grey
    {255, 0, 0},      // red
    {128, 0, 0},      // maroon
    {128, 0, 128},    // purple
    {0, 128, 0},      // green
    {166, 202, 240},  // sky blue
    {0, 0, 255},      // blue
    {255, 128, 0},    // orange
}};

const std::array<TColor, 9> MultiLineColors = {{
    {0, 128, 0},
    {0, 0, 0},
    {0, 0, 0},
    {0, 0, 0},
    {0, 128, 0},
    {0, 0, 255},
    {0, 0, 255},
    {0, 0, 255},
    {255, 0, 0},
}};

const std::array<uint8_t, 9> MultiMarkers = {0, 1, 2, 3, 1, 0, 2, 3, 1};

namespace {

constexpr TMultiRoutine kRoutines[9] = {
    NaiveMultiSearch,          NaiveTrieSearch,        AhoCorasickSearch,
    AdvancedAhoCorasickSearch, MultipleShiftAndSearch, CommentzWalterSearch,
    SetHorspoolSearch,         WuManberSearch,         SBOMSearch,
};

}  // namespace

bool ExecuteMultiAlgorithm(std::string_view text, const TPatternList& patterns, uint8_t index,
                           TMultiHitList* hits, const TErrorSink* errors) {
  if (index >= kMultiAlgorithmCount || patterns.empty()) return false;
  for (const std::string& p : patterns)
    if (p.empty()) return false;
  return RunMultiRoutine(kRoutines[index], text, patterns, hits, errors);
}

bool RunMultiRoutine(TMultiRoutine routine, std::string_view text, const TPatternList& patterns,
                     TMultiHitList* hits, const TErrorSink* errors) {
  try {
    return routine(text, patterns, hits);
  } catch (const std::exception& e) {
    if (errors != nullptr && *errors) (*errors)(e.what());
    return false;
  }
}

}  // namespace mb
