#pragma once
// The suffix automaton (directed acyclic word graph) of a string, built on
// line one character at a time, in two forms: linked node objects (TDawg)
// and a record of flat arrays (TDawgRecord).
//
// Cost for a string of length L: at most 2L states and 3L edges, built in
// O(L) steps plus the initialisation of one row of 256 edges per state, so
// O(256 L) time and space. The construction is the one of Blumer, Blumer,
// Haussler, Ehrenfeucht, Chen and Seiferas, "The smallest automaton
// recognizing the subwords of a text" (TCS 40, 1985), as given in Crochemore
// and Rytter, "Text Algorithms" (1994), chapter 6. The final states are
// marked in a last walk along the suffix links of the whole string's state.
// Both forms number their states alike: 0 for the initial state, then in
// order of creation, a clone taking the number after the state that caused it.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "automata/node.h"

namespace mb {

class TDawg {
 public:
  TDawg();
  virtual ~TDawg();

  TDawg(const TDawg&) = delete;
  TDawg& operator=(const TDawg&) = delete;

  // Destroys every node, makes a fresh root and restarts the numbering.
  void Clear();

  // Replaces the automaton by the suffix automaton of s.
  void Build(std::string_view s);

  // Every node except the root, in order of creation (node k has Number k + 1).
  TNodeList Nodes;
  // The initial node, Number 0.
  std::unique_ptr<TNode> Root;
  // While building: the node of the whole prefix read so far; Root afterwards.
  TNode* Last = nullptr;
  // Nodes created besides the root; the last number given out.
  int32_t NodeCount = 0;
};

// One state's edges, indexed by character code; -1 means no edge.
using TDawgRow = std::array<int32_t, 256>;

// The suffix automaton as arrays indexed by state number. For a string of
// length L every array has 2L + 2 entries; the states are numbered from 0 up
// and the entries after the last state are spare.
struct TDawgRecord {
  int32_t InitialState = 0;
  // Length of the longest string of each state.
  std::vector<int32_t> Lengths;
  // 1 for a final state, 0 otherwise.
  std::vector<uint8_t> TerminalFlags;
  // Suffix link of each state; -1 for state 0.
  std::vector<int32_t> Links;
  // Edge rows, one contiguous block of 256 entries per state.
  std::vector<TDawgRow> Transitions;
};

// Builds the suffix automaton of s into r, replacing what r held.
void BuildDawgRecord(std::string_view s, TDawgRecord& r);

// The same automaton laid out for scanning, over the columns of the characters
// that occur in s. Column[c] is 1 + the rank of code c among the distinct codes
// of s, or 0 for a code absent from s. Each state has a row of Width entries
// (one per column) in Edges, each the target's row offset (target row *
// Width) so that a step is one addition and one load. The rows are ordered
// with the final states last, so a state is final exactly when its offset is
// at least FinalFrom; the start state's row is at Start. A missing edge
// (column 0 lacks one in every row) leads to the dead row at offset -Width,
// which is not final and whose edges all lead back to it: its offset is
// negative, so a step can test for it, or a scan can step on through it
// without a test. The rows stay as short as the pattern's alphabet, so their
// filling costs little and the rows a scan visits share few cache lines.
struct TDawgScanTable {
  std::array<int32_t, 256> Column{};
  int32_t Width = 0;
  int32_t StateCount = 0;
  int32_t Start = 0;
  int32_t FinalFrom = 0;
  // Points one row into Storage, whose first row is the dead one.
  const int32_t* Edges = nullptr;
  std::unique_ptr<int32_t[]> Storage;
};

// Builds the suffix automaton of s into table, replacing what it held.
void BuildDawgScanTable(std::string_view s, TDawgScanTable& table);

}  // namespace mb
