// The tries of the multi-pattern searches, pinned on small pattern sets:
// numbering, outputs, failure and supply links, external edges, the
// Commentz-Walter shifts, and one diagnostic dump per class. What the searches
// find with them is checked against the naive oracle in the differential test.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "automata/aho_trie.h"
#include "automata/commentz_walter_trie.h"
#include "automata/multi_oracle.h"
#include "automata/trie.h"

namespace mb {
namespace {

using namespace std::string_literals;

// The node at the end of path from the root, or nullptr.
const TNode* Walk(const TTrie& trie, const std::string& path) {
  const TNode* node = trie.Root.get();
  for (const char c : path) {
    node = node->GetTransition(static_cast<uint8_t>(c));
    if (node == nullptr) break;
  }
  return node;
}

// Every edge as "from>to:c", root included, in node order and character order.
std::vector<std::string> Edges(const TTrie& trie) {
  std::vector<std::string> edges;
  auto add = [&edges](const TNode* node) {
    for (int c = 0; c < 256; ++c) {
      const TNode* const child = node->Transitions[c];
      if (child != nullptr && child != node)
        edges.push_back(std::to_string(node->Number) + ">" + std::to_string(child->Number) + ":" +
                        static_cast<char>(c));
    }
  };
  add(trie.Root.get());
  for (const TNode* node : trie.Nodes) add(node);
  return edges;
}

TEST(MultiTrie, BuildNumbersNewPrefixesAndSharesEqualPatterns) {
  TTrie trie;
  trie.Build({"AB", "AC", "AB", "A"});
  EXPECT_EQ(trie.NodeCount, 3);
  ASSERT_EQ(trie.Nodes.Count(), 3u);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(trie.Nodes[k]->Number, static_cast<int32_t>(k + 1));
  EXPECT_EQ(trie.Root->Number, 0);
  EXPECT_FALSE(trie.Root->Terminal);
  EXPECT_EQ(*Walk(trie, "AB")->Outputs, (TIntArray{0, 2}));
  EXPECT_EQ(*Walk(trie, "AC")->Outputs, (TIntArray{1}));
  EXPECT_EQ(*Walk(trie, "A")->Outputs, (TIntArray{3}));
  EXPECT_EQ(Walk(trie, "AB")->SuffixLink, nullptr);  // Build sets no links
}

TEST(MultiTrie, Dump) {
  TTrie trie;
  trie.Build({"AB", "AC"});
  std::string text = "old";
  trie.Dump(text);
  EXPECT_EQ(text,
            "rootKante von 0 nach 1 mit Markierung A\r\n"
            "Ende Knoten 0, (False)-------------\r\n"
            "Kante von 1 nach 2 mit Markierung B\r\n"
            "Kante von 1 nach 3 mit Markierung C\r\n"
            "Ende Knoten 1, (False)-------------\r\n"
            "Ende Knoten 2, (True)-------------\r\n"
            "Ausgabe: 0, \r\n"
            "Ende Knoten 3, (True)-------------\r\n"
            "Ausgabe: 1, \r\n");

  // Every index of a shared node carries its own label; codes 0 and 255 are
  // written as the bytes themselves.
  TTrie twins;
  twins.Build({std::string("\xff\0", 2), std::string("\xff\0", 2)});
  twins.Dump(text);
  EXPECT_EQ(text,
            "rootKante von 0 nach 1 mit Markierung \xff\r\n"
            "Ende Knoten 0, (False)-------------\r\n"
            "Kante von 1 nach 2 mit Markierung \0\r\n"
            "Ende Knoten 1, (False)-------------\r\n"
            "Ende Knoten 2, (True)-------------\r\n"
            "Ausgabe: 0, Ausgabe: 1, \r\n"s);
}

TEST(AhoTrie, FailureLinksAndOutputsFromLongestToShortest) {
  TAhoTrie trie;
  trie.BuildFailureLinks({"ABC", "BC", "C", "BC"});
  const TNode* const root = trie.Root.get();
  EXPECT_EQ(root->SuffixLink, root);
  for (int c = 0; c < 256; ++c) ASSERT_NE(root->Transitions[c], nullptr);
  EXPECT_EQ(root->GetTransition('X'), root);
  EXPECT_EQ(Walk(trie, "AB")->SuffixLink, Walk(trie, "B"));
  EXPECT_EQ(Walk(trie, "ABC")->SuffixLink, Walk(trie, "BC"));
  EXPECT_EQ(Walk(trie, "BC")->SuffixLink, Walk(trie, "C"));
  EXPECT_EQ(*Walk(trie, "ABC")->Outputs, (TIntArray{0, 1, 3, 2}));
  EXPECT_EQ(*Walk(trie, "BC")->Outputs, (TIntArray{1, 3, 2}));
  EXPECT_FALSE(Walk(trie, "AB")->Terminal);
  // Only trie children besides the root's loops.
  EXPECT_EQ(Walk(trie, "AB")->GetTransition('A'), nullptr);
}

TEST(AhoTrie, FullAutomatonTakesTheEdgesOfTheFailureLink) {
  TAhoTrie trie;
  trie.BuildFullAutomaton({"ABC", "BC", "C"});
  for (const TNode* node : trie.Nodes)
    for (int c = 0; c < 256; ++c) ASSERT_NE(node->Transitions[c], nullptr);
  EXPECT_EQ(Walk(trie, "ABC")->GetTransition('C'), Walk(trie, "C"));
  EXPECT_EQ(Walk(trie, "AB")->GetTransition('B'), Walk(trie, "B"));
  EXPECT_EQ(Walk(trie, "AB")->GetTransition('A'), Walk(trie, "A"));
  EXPECT_EQ(Walk(trie, "B")->GetTransition('X'), trie.Root.get());
  EXPECT_EQ(Walk(trie, "ABC")->SuffixLink, Walk(trie, "BC"));
}

TEST(AhoTrie, Dump) {
  TAhoTrie trie;
  trie.BuildFailureLinks({"AB", "B"});
  std::string text;
  trie.Dump(text);
  EXPECT_EQ(text,
            "rootKante von 0 nach 1 mit Markierung A\r\n"
            "rootKante von 0 nach 3 mit Markierung B\r\n"
            "Ende Knoten 0, (False)-------------\r\n"
            "Kante von 1 nach 2 mit Markierung B\r\n"
            "Ende Knoten 1, (Suffixlink nach 0)-------------\r\n"
            "Ende Knoten 2, (Suffixlink nach 3)-------------\r\n"
            "Ausgabe: 0, 1, \r\n"
            "Ende Knoten 3, (Suffixlink nach 0)-------------\r\n"
            "Ausgabe: 1, \r\n");

  // The complete automaton lists all 256 edges of every non-root node.
  TAhoTrie full;
  full.BuildFullAutomaton({"AB", "B"});
  full.Dump(text);
  std::size_t edgesOfNode1 = 0;
  for (std::size_t at = text.find("Kante von 1 nach "); at != std::string::npos;
       at = text.find("Kante von 1 nach ", at + 1))
    ++edgesOfNode1;
  EXPECT_EQ(edgesOfNode1, 256u);
}

struct TCwNode {
  std::string Path;  // reversed pattern prefix
  int32_t Number, Depth, GS1, GS2;
  std::string Link;
};

TEST(CommentzWalterTrie, NodesOfAABAndABB) {
  TCommentzWalterTrie trie;
  trie.BuildReversed({"AAB", "ABB"});
  EXPECT_EQ(trie.MinLength, 3);
  EXPECT_EQ(trie.Root->SuffixLink, nullptr);
  EXPECT_EQ(trie.Root->Shift1, 1);
  EXPECT_EQ(trie.Root->Shift2, 3);
  const TCwNode nodes[] = {{"B", 1, 1, 1, 3, ""},
                           {"BA", 2, 2, 1, 1, ""},
                           {"BAA", 3, 3, 1, 1, ""},
                           {"BB", 4, 2, 3, 3, "B"},
                           {"BBA", 5, 3, 3, 3, "BA"}};
  for (const TCwNode& expected : nodes) {
    const TNode* const node = Walk(trie, expected.Path);
    ASSERT_NE(node, nullptr) << expected.Path;
    EXPECT_EQ(node->Number, expected.Number) << expected.Path;
    EXPECT_EQ(node->Depth, expected.Depth) << expected.Path;
    EXPECT_EQ(node->Shift1, expected.GS1) << expected.Path;
    EXPECT_EQ(node->Shift2, expected.GS2) << expected.Path;
    EXPECT_EQ(node->SuffixLink, Walk(trie, expected.Link)) << expected.Path;
  }
  EXPECT_EQ(*Walk(trie, "BAA")->Outputs, (TIntArray{0}));
  EXPECT_EQ(*Walk(trie, "BBA")->Outputs, (TIntArray{1}));
}

// Patterns of different lengths: the shortest length bounds every shift, and
// a pattern's reversal may end inside a longer one's.
TEST(CommentzWalterTrie, MixedLengths) {
  TCommentzWalterTrie trie;
  trie.BuildReversed({"ABC", "BC"});
  EXPECT_EQ(trie.MinLength, 2);
  EXPECT_EQ(*Walk(trie, "CB")->Outputs, (TIntArray{1}));
  EXPECT_EQ(*Walk(trie, "CBA")->Outputs, (TIntArray{0}));
  EXPECT_EQ(trie.Root->Shift1, 1);
  EXPECT_EQ(trie.Root->Shift2, 2);
  for (const TNode* node : trie.Nodes) {
    EXPECT_EQ(node->Shift1, 2) << node->Number;
    EXPECT_EQ(node->Shift2, 2) << node->Number;
  }
}

TEST(CommentzWalterTrie, Dump) {
  TCommentzWalterTrie trie;
  trie.BuildReversed({"AAB", "ABB"});
  std::string text;
  trie.Dump(text);
  EXPECT_EQ(text,
            "rootKante von 0 nach 1 mit Markierung B\r\n"
            "Ende Knoten 0, (False)-------------\r\n"
            "Kante von 1 nach 2 mit Markierung A\r\n"
            "Kante von 1 nach 4 mit Markierung B\r\n"
            "Ende Knoten 1, (Suffixlink nach 0)-------------\r\n"
            "Kante von 2 nach 3 mit Markierung A\r\n"
            "Ende Knoten 2, (Suffixlink nach 0)-------------\r\n"
            "Ende Knoten 3, (Suffixlink nach 0)-------------\r\n"
            "Ausgabe: 0, \r\n"
            "Kante von 4 nach 5 mit Markierung A\r\n"
            "Ende Knoten 4, (Suffixlink nach 1)-------------\r\n"
            "Ende Knoten 5, (Suffixlink nach 2)-------------\r\n"
            "Ausgabe: 1, \r\n"
            "============================\r\n"
            "Knoten 0: Tiefe 0, GS1 1, GS2 3\r\n"
            "Knoten 1: Tiefe 1, GS1 1, GS2 3\r\n"
            "Knoten 2: Tiefe 2, GS1 1, GS2 1\r\n"
            "Knoten 3: Tiefe 3, GS1 1, GS2 1\r\n"
            "Knoten 4: Tiefe 2, GS1 3, GS2 3\r\n"
            "Knoten 5: Tiefe 3, GS1 3, GS2 3\r\n");
}

TEST(SbomOracle, WordsCBAAndACB) {
  TMultiOracle oracle;
  oracle.BuildOracle({"CBA", "ACB"});
  // Trie edges plus the one external edge from the root to CB on B.
  EXPECT_EQ(Edges(oracle), (std::vector<std::string>{"0>4:A", "0>2:B", "0>1:C", "1>2:B", "2>3:A",
                                                     "4>5:C", "5>6:B"}));
  const std::map<int32_t, int32_t> supply = {{1, 0}, {2, 0}, {3, 4}, {4, 0}, {5, 1}, {6, 2}};
  EXPECT_EQ(oracle.Root->SuffixLink, nullptr);
  for (const TNode* node : oracle.Nodes) {
    ASSERT_NE(node->SuffixLink, nullptr);
    EXPECT_EQ(node->SuffixLink->Number, supply.at(node->Number)) << node->Number;
  }
  EXPECT_EQ(*Walk(oracle, "CBA")->Outputs, (TIntArray{0}));
  EXPECT_EQ(*Walk(oracle, "ACB")->Outputs, (TIntArray{1}));
}

// The oracle accepts every factor of every word, over the whole byte range.
TEST(SbomOracle, AcceptsEveryFactor) {
  const std::vector<std::string> words = {std::string("\x00\x01\x00\xff", 4),
                                          std::string("\x01\x01\xff\x00", 4), "ABAB"};
  TMultiOracle oracle;
  oracle.BuildOracle(words);
  for (const std::string& word : words)
    for (std::size_t from = 0; from < word.size(); ++from)
      for (std::size_t length = 1; from + length <= word.size(); ++length)
        EXPECT_NE(Walk(oracle, word.substr(from, length)), nullptr);
}

TEST(SbomOracle, Dump) {
  TMultiOracle oracle;
  oracle.BuildOracle({"CBA", "ACB"});
  std::string text;
  oracle.Dump(text);
  EXPECT_EQ(text,
            "rootKante von 0 nach 4 mit Markierung A\r\n"
            "rootKante von 0 nach 2 mit Markierung B\r\n"
            "rootKante von 0 nach 1 mit Markierung C\r\n"
            "Ende Knoten 0, (False)-------------\r\n"
            "Kante von 1 nach 2 mit Markierung B\r\n"
            "Ende Knoten 1, (Suffixlink nach 0)-------------\r\n"
            "Kante von 2 nach 3 mit Markierung A\r\n"
            "Ende Knoten 2, (Suffixlink nach 0)-------------\r\n"
            "Ende Knoten 3, (Suffixlink nach 4)-------------\r\n"
            "Ausgabe: 0, \r\n"
            "Kante von 4 nach 5 mit Markierung C\r\n"
            "Ende Knoten 4, (Suffixlink nach 0)-------------\r\n"
            "Kante von 5 nach 6 mit Markierung B\r\n"
            "Ende Knoten 5, (Suffixlink nach 1)-------------\r\n"
            "Ende Knoten 6, (Suffixlink nach 2)-------------\r\n"
            "Ausgabe: 1, \r\n");
}

}  // namespace
}  // namespace mb
