#pragma once
// The trie of the reversed patterns with the per-node shifts of the
// Commentz-Walter search (B. Commentz-Walter, "A string matching algorithm
// fast on the average", ICALP 1979; in the formulation of Aho, "Algorithms for
// finding patterns in strings", Handbook of Theoretical Computer Science A,
// 1990, section 2.3).
//
// A node v spells a string u read backwards from a window's right end. Its
// first shift (Shift1, "GS1") is the least distance by which u occurs again
// further into some reversed pattern, its second (Shift2, "GS2") the least
// shift that lays the end of a whole reversed pattern over a prefix of u.
// After construction Shift1 holds min(GS1, GS2), the node shift the search
// uses, and Shift2 holds GS2.

#include <cstdint>
#include <string>
#include <vector>

#include "automata/trie.h"

namespace mb {

class TCommentzWalterTrie : public TTrie {
 public:
  // Takes MinLength, builds the trie of the reversed patterns (Outputs of a
  // node name the patterns whose reversal ends there) and computes Depth, the
  // suffix links (root for the depth-1 nodes and where no proper suffix is in
  // the trie; none for the root) and both shifts of every node.
  void BuildReversed(const std::vector<std::string>& patterns);

  // As the plain trie's dump with the suffix link in each non-root end line,
  // then a line of 28 '=' and one line of depth and shifts per node.
  void Dump(std::string& text) const override;

  // Length of the shortest pattern; INT32_MAX before any pattern is seen.
  int32_t MinLength = INT32_MAX;
};

}  // namespace mb
