#pragma once
// The factor oracle of a set of words, built on the trie of the words
// (Allauzen, Crochemore and Raffinot, "Factor oracle: a suffix automaton for
// pattern matching", SOFSEM 1999, section on a set of words; the search in
// Navarro and Raffinot, "Flexible Pattern Matching in Strings", 2002,
// section 3.4.2).
//
// The oracle has the trie's nodes and recognises at least every factor of
// every word: the construction adds external edges along the supply links so
// that a factor's path never breaks off. It may recognise some strings that
// are no factors, so a reached node is a candidate, not a proof.

#include <string>
#include <vector>

#include "automata/trie.h"

namespace mb {

class TMultiOracle : public TTrie {
 public:
  // Builds the trie of words, then, breadth first, the supply links
  // (SuffixLink: none for the root, the root for its children) and the
  // external edges. The Outputs of a word's node list the words ending there.
  void BuildOracle(const std::vector<std::string>& words);

  // As the plain trie's dump, external edges included, but a non-root node's
  // end line names its supply link and each output line carries "Ausgabe: "
  // once.
  void Dump(std::string& text) const override;
};

}  // namespace mb
