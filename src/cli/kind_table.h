#pragma once
// The search kinds as the command line names them.

#include <string>
#include <vector>

namespace mb::cli {

struct TCliKind {
  int Kind;                        // 0 exact, 1 multi, 2 approx
  const char* Word;                // "exact", "multi", "approx"
  const char* Caption;             // the kind's page caption
  std::vector<const char*> Names;  // catalogue names in catalogue order
};

// The kind a command-line word names, or nullptr.
const TCliKind* FindKind(const std::string& word);
const TCliKind& KindInfo(int kind);

}  // namespace mb::cli
