// The automaton node and queue, the suffix automaton in both of its forms, and
// backward DAWG matching on long patterns.
//
// The search itself is checked against the naive oracle with every other
// catalogue entry; here the structures are pinned: worked examples with their
// exact numbering, and random strings whose automata must be exactly the
// classes of equal end-position sets that define the suffix automaton.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "algorithms/backward_dawg.h"
#include "automata/dawg.h"
#include "automata/node.h"
#include "oracle.h"

namespace mb {
namespace {

TEST(Node, StartsEmptyAndCopyFromKeepsItsOwnIdentity) {
  TNode target;
  EXPECT_FALSE(target.Terminal);
  EXPECT_EQ(target.SuffixLink, nullptr);
  EXPECT_EQ(target.QueueNext, nullptr);
  EXPECT_EQ(target.Outputs, nullptr);
  for (int c = 0; c < 256; ++c) ASSERT_EQ(target.GetTransition(static_cast<uint8_t>(c)), nullptr);

  TNode source, child, link, waiting;
  source.Terminal = true;
  source.Depth = 7;
  source.SuffixLink = &link;
  source.SetTransition(0, &child);
  source.SetTransition(255, &child);
  source.QueueNext = &child;
  source.Shift1 = source.Shift2 = 3;
  source.Number = 9;
  source.Outputs = std::make_unique<TIntArray>(TIntArray{1});

  target.Number = 4;
  target.Shift1 = 5;
  target.QueueNext = &waiting;
  target.SetTransition(65, &waiting);  // overwritten: every entry is copied
  target.CopyFrom(source);

  EXPECT_TRUE(target.Terminal);
  EXPECT_EQ(target.Depth, 7);
  EXPECT_EQ(target.SuffixLink, &link);
  EXPECT_EQ(target.Transitions, source.Transitions);
  EXPECT_EQ(target.Number, 4);
  EXPECT_EQ(target.Shift1, 5);
  EXPECT_EQ(target.Shift2, 0);
  EXPECT_EQ(target.QueueNext, &waiting);
  EXPECT_EQ(target.Outputs, nullptr);
}

TEST(NodeQueue, FirstInFirstOutAndRestartsAfterRunningEmpty) {
  TNode a, b, c;
  TNodeQueue queue;
  EXPECT_EQ(queue.Dequeue(), nullptr);
  EXPECT_EQ(queue.Head, nullptr);
  EXPECT_EQ(queue.Tail, nullptr);

  a.QueueNext = &c;  // a stale link from an earlier queue must not survive
  queue.Enqueue(&a);
  queue.Enqueue(&b);
  EXPECT_EQ(queue.Dequeue(), &a);
  queue.Enqueue(&c);
  EXPECT_EQ(queue.Dequeue(), &b);
  EXPECT_EQ(queue.Dequeue(), &c);
  EXPECT_EQ(queue.Head, nullptr);
  EXPECT_EQ(queue.Tail, nullptr);
  EXPECT_EQ(queue.Dequeue(), nullptr);
  EXPECT_EQ(queue.Head, nullptr);

  queue.Enqueue(&b);  // a new chain starts at Head
  EXPECT_EQ(queue.Head, &b);
  EXPECT_EQ(queue.Tail, &b);
  EXPECT_EQ(queue.Dequeue(), &b);
  EXPECT_EQ(queue.Dequeue(), nullptr);
}

TEST(NodeList, KeepsOrderAndAddressesAcrossBlocks) {
  TNodeList list;
  list.Reserve(3);
  std::vector<TNode*> added;
  for (int32_t k = 0; k < 100; ++k) {  // far past the reservation: several blocks
    TNode* node = list.Add();
    node->Number = k;
    if (k % 7 == 0) node->Outputs = std::make_unique<TIntArray>(TIntArray{k});
    added.push_back(node);
  }
  ASSERT_EQ(list.Count(), 100u);
  for (int32_t k = 0; k < 100; ++k) {
    ASSERT_EQ(list[k], added[k]);
    ASSERT_EQ(list[k]->Number, k);
    ASSERT_EQ(list[k]->GetTransition(0), nullptr);
  }
  list.Clear();
  EXPECT_TRUE(list.Empty());
  list.Reserve(2);
  EXPECT_EQ(list.Add()->Number, 0);
}

// Either form of the automaton in one comparable shape, states by number.
struct TShape {
  std::vector<int32_t> Depths;
  std::vector<int32_t> Links;  // -1 for state 0
  std::vector<bool> Finals;
  std::vector<std::array<int32_t, 256>> Edges;  // -1 for no edge

  int32_t StateCount() const { return static_cast<int32_t>(Depths.size()); }
  friend bool operator==(const TShape&, const TShape&) = default;
};

TShape ShapeOf(const TDawg& dawg) {
  std::vector<const TNode*> nodes = {dawg.Root.get()};
  for (TNode* node : dawg.Nodes) nodes.push_back(node);
  EXPECT_EQ(dawg.NodeCount, static_cast<int32_t>(dawg.Nodes.Count()));
  EXPECT_EQ(dawg.Last, dawg.Root.get());
  TShape shape;
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    const TNode* node = nodes[k];
    EXPECT_EQ(node->Number, static_cast<int32_t>(k)) << "numbers follow creation order";
    shape.Depths.push_back(node->Depth);
    shape.Links.push_back(node->SuffixLink != nullptr ? node->SuffixLink->Number : -1);
    shape.Finals.push_back(node->Terminal);
    std::array<int32_t, 256> row;
    for (int c = 0; c < 256; ++c) {
      const TNode* to = node->GetTransition(static_cast<uint8_t>(c));
      row[c] = to != nullptr ? to->Number : -1;
    }
    shape.Edges.push_back(row);
  }
  return shape;
}

TShape ShapeOf(const TDawgRecord& record, int32_t states) {
  EXPECT_EQ(record.InitialState, 0);
  TShape shape;
  for (int32_t s = 0; s < states; ++s) {
    shape.Depths.push_back(record.Lengths[s]);
    shape.Links.push_back(record.Links[s]);
    shape.Finals.push_back(record.TerminalFlags[s] != 0);
    shape.Edges.push_back(record.Transitions[s]);
  }
  return shape;
}

// Written out by hand: depths and links of states 1.., the final states, and
// the edges as "fromCto" triples with single-digit state numbers.
struct TDawgExample {
  std::string S;
  std::vector<int32_t> Depths;
  std::vector<int32_t> Links;
  std::set<int32_t> Finals;
  std::vector<std::string> Edges;
};

TShape ShapeOf(const TDawgExample& example) {
  TShape shape;
  shape.Depths = {0};
  shape.Depths.insert(shape.Depths.end(), example.Depths.begin(), example.Depths.end());
  shape.Links = {-1};
  shape.Links.insert(shape.Links.end(), example.Links.begin(), example.Links.end());
  std::array<int32_t, 256> none;
  none.fill(-1);
  shape.Edges.assign(shape.Depths.size(), none);
  for (int32_t s = 0; s < shape.StateCount(); ++s) shape.Finals.push_back(example.Finals.count(s));
  for (const std::string& e : example.Edges)
    shape.Edges[e[0] - '0'][static_cast<uint8_t>(e[1])] = e[2] - '0';
  return shape;
}

TEST(Dawg, WorkedExamplesInBothForms) {
  const TDawgExample examples[] = {
      // One character: two states.
      {"A", {1}, {0}, {0, 1}, {"0A1"}},
      // A run of one letter: a chain in which every state is final.
      {"AAAA", {1, 2, 3, 4}, {0, 1, 2, 3}, {0, 1, 2, 3, 4}, {"0A1", "1A2", "2A3", "3A4"}},
      // No clone is needed.
      {"ABAB", {1, 2, 3, 4}, {0, 0, 1, 2}, {0, 2, 4}, {"0A1", "0B2", "1B2", "2A3", "3B4"}},
      // The second B splits the state of B off AB: clone 4 takes the root's
      // edge for B and becomes the link of 2 and 3.
      {"ABB", {1, 2, 3, 1}, {0, 4, 4, 0}, {0, 3, 4}, {"0A1", "0B4", "1B2", "2B3", "4B3"}},
  };
  TDawg dawg;
  for (const TDawgExample& example : examples) {
    SCOPED_TRACE(example.S);
    dawg.Build(example.S);
    TDawgRecord record;
    BuildDawgRecord(example.S, record);
    const TShape expected = ShapeOf(example);
    EXPECT_EQ(ShapeOf(dawg), expected);
    EXPECT_EQ(ShapeOf(record, expected.StateCount()), expected);
    EXPECT_EQ(record.Lengths.size(), 2 * example.S.size() + 2);
    EXPECT_EQ(record.Transitions.size(), 2 * example.S.size() + 2);
  }
}

TEST(Dawg, ClearLeavesAFreshRoot) {
  TDawg dawg;
  dawg.Build("ABB");
  dawg.Clear();
  EXPECT_TRUE(dawg.Nodes.Empty());
  EXPECT_EQ(dawg.NodeCount, 0);
  EXPECT_EQ(dawg.Last, dawg.Root.get());
  EXPECT_FALSE(dawg.Root->Terminal);
  EXPECT_EQ(dawg.Root->GetTransition('A'), nullptr);
  dawg.Build("");
  EXPECT_EQ(dawg.NodeCount, 0);
  EXPECT_TRUE(dawg.Root->Terminal);
}

// Checks that shape is the suffix automaton of s by its definition: one state
// per class of factors with equal sets of end positions, the root for the
// empty word; depth the longest word of the class; the link the class of the
// longest suffix outside it; final exactly for the classes of suffixes; an
// edge on c from the class of w exactly when wc is a factor, to wc's class.
void ExpectSuffixAutomaton(const std::string& s, const TShape& shape) {
  const int32_t n = static_cast<int32_t>(s.size());
  std::map<std::string, std::set<int32_t>> ends;
  for (int32_t i = 0; i <= n; ++i)
    for (int32_t j = i; j <= n; ++j) ends[s.substr(i, j - i)].insert(j);

  auto walk = [&](const std::string& w) {
    int32_t state = 0;
    for (char ch : w) {
      state = shape.Edges[state][static_cast<uint8_t>(ch)];
      if (state < 0) return -1;
    }
    return state;
  };
  std::map<std::set<int32_t>, int32_t> state_of_class;
  std::vector<std::string> longest(shape.StateCount());
  for (const auto& [word, end_set] : ends) {
    const int32_t state = walk(word);
    ASSERT_GE(state, 0) << "factor " << word << " not accepted";
    const auto [it, added] = state_of_class.emplace(end_set, state);
    ASSERT_EQ(it->second, state) << "factor " << word << " in the wrong state";
    if (word.size() >= longest[state].size()) longest[state] = word;
    ASSERT_EQ(shape.Finals[state], end_set.count(n) == 1) << "final mark of " << word;
  }
  ASSERT_EQ(static_cast<int32_t>(state_of_class.size()), shape.StateCount())
      << "states beyond the classes, or classes sharing a state";

  for (int32_t state = 0; state < shape.StateCount(); ++state) {
    const std::string& w = longest[state];
    EXPECT_EQ(shape.Depths[state], static_cast<int32_t>(w.size())) << "state " << state;
    if (state == 0) {
      EXPECT_EQ(shape.Links[0], -1);
    } else {
      std::size_t cut = 1;
      while (ends.at(w.substr(cut)) == ends.at(w)) ++cut;
      EXPECT_EQ(shape.Links[state], walk(w.substr(cut))) << "link of state " << state;
    }
    for (int c = 0; c < 256; ++c) {
      if (s.find(static_cast<char>(c)) == std::string::npos) {
        ASSERT_EQ(shape.Edges[state][c], -1) << "state " << state << " code " << c;
        continue;
      }
      const auto next = ends.find(w + static_cast<char>(c));
      const int32_t expected = next == ends.end() ? -1 : state_of_class.at(next->second);
      ASSERT_EQ(shape.Edges[state][c], expected) << "state " << state << " code " << c;
    }
  }
}

// Checks that table holds the automaton of shape (states by number): walking
// both from their start states in step, every state meets one row and every
// row one state, edges lead to matching states, a missing edge and every code
// absent from s to the dead row, and a row is at or after FinalFrom exactly
// for a final state.
void ExpectScanTableOf(const std::string& s, const TShape& shape, const TDawgScanTable& table) {
  const int32_t width = table.Width;
  ASSERT_EQ(table.StateCount, shape.StateCount());
  for (int c = 0; c < 256; ++c) {
    const bool occurs = s.find(static_cast<char>(c)) != std::string::npos;
    ASSERT_EQ(table.Column[c] != 0, occurs) << "code " << c;
  }
  for (int32_t c = 0; c < width; ++c) ASSERT_EQ(table.Edges[-width + c], -width) << "dead row";
  std::vector<int32_t> row_of(shape.StateCount(), -1);
  std::map<int32_t, int32_t> state_of;
  std::vector<int32_t> pending = {0};
  row_of[0] = table.Start;
  state_of[table.Start] = 0;
  while (!pending.empty()) {
    const int32_t state = pending.back();
    pending.pop_back();
    const int32_t row = row_of[state];
    ASSERT_EQ(row % width, 0);
    ASSERT_GE(row, 0);
    ASSERT_LT(row, width * shape.StateCount());
    ASSERT_EQ(row >= table.FinalFrom, shape.Finals[state]) << "final mark of state " << state;
    for (int c = 0; c < 256; ++c) {
      const int32_t to = table.Edges[row + table.Column[c]];
      const int32_t expected = shape.Edges[state][c];
      if (expected < 0) {
        ASSERT_EQ(to, -width) << "state " << state << " code " << c;
        continue;
      }
      if (row_of[expected] < 0) {
        ASSERT_EQ(state_of.count(to), 0u) << "two states share row " << to;
        row_of[expected] = to;
        state_of[to] = expected;
        pending.push_back(expected);
      }
      ASSERT_EQ(to, row_of[expected]) << "state " << state << " code " << c;
    }
  }
  ASSERT_EQ(static_cast<int32_t>(state_of.size()), shape.StateCount());
}

TEST(Dawg, RandomStringsGiveTheSuffixAutomatonInEveryForm) {
  TRandom random(4711u);
  // One automaton, one record and one scan table serve every string, so a
  // rebuild must not keep anything of the previous, longer or shorter, string.
  TDawg dawg;
  TDawgRecord record;
  TDawgScanTable table;
  for (const int32_t sigma : {2, 3, 4, 20, 256}) {
    for (int round = 0; round < 40; ++round) {
      const auto length = static_cast<int32_t>(random.Below(25));
      const std::string s = sigma == 256 ? test::RandomBytes(random, length)
                                         : test::RandomString(random, length, sigma);
      SCOPED_TRACE(testing::PrintToString(s));
      dawg.Build(s);
      BuildDawgRecord(s, record);
      const TShape shape = ShapeOf(dawg);
      ASSERT_LE(shape.StateCount(), std::max(2 * length, 2));
      ASSERT_EQ(ShapeOf(record, shape.StateCount()), shape);
      ExpectSuffixAutomaton(s, shape);
      BuildDawgScanTable(s, table);
      ExpectScanTableOf(s, shape, table);
      if (HasFatalFailure()) return;
    }
  }
}

// The two searches of the pair over the smallest, a middle and the largest
// alphabet, with short, middle and the longest patterns the runs make, hits
// both rare and dense. The scans choose their arrangement from the text and
// the pattern (skip loop, branch-free heads of two to four characters,
// branchless shift or a branch, look-ahead fetch); these texts lead them
// through every one (sigma 10 with m 400 to the head of four).
TEST(DawgSearch, ObjectAndArrayFormsAgreeWithTheOracle) {
  TRandom random(400u);
  for (const int32_t sigma : {2, 10, 20, 254}) {
    const std::string text = test::RandomString(random, 20000, sigma);
    for (const std::size_t m : {3u, 16u, 400u}) {
      SCOPED_TRACE(testing::Message() << "sigma " << sigma << " m " << m);
      const std::string unit = test::RandomString(random, m, sigma);
      std::string repeated;
      for (int k = 0; k < 6; ++k) repeated += unit;
      // A pattern over three letters, placed into the text three times: over
      // the large alphabet nearly every window ends on a letter it lacks.
      const std::string few = test::RandomString(random, m, 3);
      std::string placed = text.substr(0, 5000);
      placed += few;
      placed += text.substr(5000, 5000);
      placed += few;
      placed += few;
      struct TCase {
        std::string Text, Pattern;
      };
      const TCase cases[] = {
          {text, text.substr(777, m)},
          {text, text.substr(20000 - m, m)},
          {text, test::RandomString(random, m, sigma)},
          {repeated, unit},
          {repeated, repeated.substr(13 % m, m)},
          {std::string(1000, text[0]), std::string(m, text[0])},
          {placed, few},
      };
      for (const TCase& c : cases) {
        const TPositionList expected = test::NaiveOccurrences(c.Text, c.Pattern);
        TPositionList objects, arrays;
        const int32_t first_objects = BDMObjectSearch(c.Text, c.Pattern, &objects);
        const int32_t first_arrays = BDMSearch(c.Text, c.Pattern, &arrays);
        EXPECT_EQ(objects, expected);
        EXPECT_EQ(arrays, expected);
        const int32_t first = expected.empty() ? 0 : expected.front();
        EXPECT_EQ(first_objects, first);
        EXPECT_EQ(first_arrays, first);
      }
    }
  }
}

}  // namespace
}  // namespace mb
