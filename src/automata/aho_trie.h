#pragma once
// The pattern-matching automaton of Aho and Corasick ("Efficient string
// matching: an aid to bibliographic search", CACM 18(6), 1975) on the trie of
// the patterns: failure links and complete output lists, built breadth first,
// and optionally the complete transition table (the deterministic automaton).

#include <string>
#include <vector>

#include "automata/trie.h"

namespace mb {

class TAhoTrie : public TTrie {
 public:
  // Builds the trie, then gives the root an edge on every character (missing
  // ones loop back to it), every other node its failure link (SuffixLink: the
  // node of the longest proper suffix of its string that is in the trie; the
  // root's is the root), and extends the Outputs of each node by those of its
  // failure link: the patterns ending exactly here in list order, then the
  // link's list, so from the longest pattern to the shortest.
  void BuildFailureLinks(const std::vector<std::string>& patterns);

  // BuildFailureLinks, then fills every missing edge of every node with the
  // edge of its failure link on the same character, so that the automaton
  // makes exactly one transition per text character.
  void BuildFullAutomaton(const std::vector<std::string>& patterns);

  // As the plain trie's dump, but a non-root node's end line names its
  // failure link and each output line carries "Ausgabe: " once.
  void Dump(std::string& text) const override;
};

}  // namespace mb
