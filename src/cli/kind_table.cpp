#include "cli/kind_table.h"

#include "algorithms/approx_catalogue.h"
#include "algorithms/exact_catalogue.h"
#include "algorithms/multi_catalogue.h"

namespace mb::cli {

namespace {

const std::vector<TCliKind>& Kinds() {
  static const std::vector<TCliKind> kinds = {
      {0, "exact", "Einfache Suche",
       std::vector<const char*>(SimpleAlgorithmNames.begin(), SimpleAlgorithmNames.end())},
      {1, "multi", "Mehrfache Suche",
       std::vector<const char*>(MultiAlgorithmNames.begin(), MultiAlgorithmNames.end())},
      {2, "approx", "Unscharfe Suche",
       std::vector<const char*>(ApproxAlgorithmNames.begin(), ApproxAlgorithmNames.end())},
  };
  return kinds;
}

}  // namespace

const TCliKind* FindKind(const std::string& word) {
  for (const TCliKind& k : Kinds())
    if (word == k.Word) return &k;
  return nullptr;
}

const TCliKind& KindInfo(int kind) {
  for (const TCliKind& k : Kinds())
    if (k.Kind == kind) return k;
  return Kinds().front();
}

}  // namespace mb::cli
