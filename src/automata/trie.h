#pragma once
// The trie of a pattern set, base of the automata of the multi-pattern
// searches (Aho-Corasick, Commentz-Walter, the set factor oracle, and the
// plain reversed trie of Set Horspool).
//
// Every distinct prefix of the patterns is one TNode with a full row of 256
// edges, so a step is one table access and a set of total length N costs at
// most N + 1 nodes of about 2 KiB each. The nodes come from the structure's
// own arena (TNodeList), reserved once for the upper bound N and released in
// one step with the structure.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "automata/node.h"

namespace mb {

class TTrie {
 public:
  TTrie();
  virtual ~TTrie();

  TTrie(const TTrie&) = delete;
  TTrie& operator=(const TTrie&) = delete;

  // Adds the patterns in list order: one node per new prefix, numbered 1, 2,
  // ... as created; the last node of pattern p becomes Terminal and gets p
  // appended to its Outputs (equal patterns share that node and are listed in
  // list order). Sets neither Depth nor SuffixLink. Patterns must not be empty.
  void Build(const std::vector<std::string>& patterns);

  // Replaces text by a description of the automaton, one line per edge, end
  // of node and output list, each line ending in "\r\n". For diagnostics only.
  virtual void Dump(std::string& text) const;

  // Every node except the root, in order of creation (entry k has Number k + 1).
  TNodeList Nodes;
  // The initial node, Number 0.
  std::unique_ptr<TNode> Root;
  // Nodes created besides the root; the Number of the last one.
  int32_t NodeCount = 0;

 protected:
  // How a subclass's dump differs from the plain trie's: the end line of a
  // non-root node names its suffix link, and "Ausgabe: " is written once per
  // output line instead of before every index.
  struct TDumpStyle {
    bool SuffixLinks = false;
    bool OneOutputLabel = false;
  };
  // Appends the edge, end and output lines of the root and every node.
  void DumpNodes(std::string& text, TDumpStyle style) const;
};

// A built trie or automaton copied into one flat array for the searches. The
// bytes that occur in the words it was built from get the columns 1, 2, ... in
// ascending order; every other byte shares column 0. Node k (its Number) owns
// Stride entries from k * Stride: its Shift1, the address of its suffix
// link's row (0 for none), the offset of its output list in Outputs (-1 for
// none), and then its row of Width edges (the address of the target's row, 0
// for none, so that a step is one load at row + column, as with a node's own
// edge table). A row's address is that of its first edge, the three fields
// lie just before it. An output list is its length followed by the pattern
// numbers in the node's order. The edges of column 0 are those of the node on
// the first byte no word holds.
struct TFlatTrie {
  using TRow = const intptr_t*;

  int32_t Width = 0;
  int32_t Stride = 0;
  std::array<int32_t, 256> Column{};
  std::vector<intptr_t> Rows;
  std::vector<int32_t> Outputs;

  // The root's edge on each byte, so a window's first step needs no column.
  std::array<intptr_t, 256> RootEdges{};

  TRow Root() const { return Rows.data() + kFields; }
  // The target of the root's edge on byte c; nullptr for none.
  TRow First(unsigned char c) const { return reinterpret_cast<TRow>(RootEdges[c]); }
  // The target of row's edge in column k; nullptr for none.
  static TRow Next(TRow row, int32_t k) { return reinterpret_cast<TRow>(row[k]); }
  static bool HasOutputs(TRow row) { return row[-1] >= 0; }
  // The output list of a row with outputs.
  const int32_t* OutputsOf(TRow row) const { return Outputs.data() + row[-1]; }
  static TRow Link(TRow row) { return reinterpret_cast<TRow>(row[-2]); }
  static int64_t Shift(TRow row) { return row[-3]; }

  // Entries before each row's edges.
  static constexpr int32_t kFields = 3;
};

// Fills flat from trie, whose nodes were built from words.
void FlattenTrie(const TTrie& trie, const std::vector<std::string>& words, TFlatTrie& flat);

}  // namespace mb
