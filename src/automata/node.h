#pragma once
// The node of every automaton and trie, and a first-in first-out queue of
// nodes for the breadth-first passes over tries.
//
// A node is a heap object with a full table of 256 outgoing edges, so a step
// through the automaton is one table access. It owns only its output list;
// the nodes it points to belong to the structure that created them.

#include <array>
#include <cstdint>
#include <memory>

#include "core/hits.h"

namespace mb {

class TNode {
 public:
  TNode() { Transitions.fill(nullptr); }
  virtual ~TNode() = default;

  // Nodes are linked by address; copying one would duplicate its identity.
  TNode(const TNode&) = delete;
  TNode& operator=(const TNode&) = delete;

  // The edge on character code c, or nullptr for none.
  TNode* GetTransition(uint8_t c) const { return Transitions[c]; }
  void SetTransition(uint8_t c, TNode* node) { Transitions[c] = node; }

  // Takes over the edges, Terminal, Depth and SuffixLink of source; the queue
  // link, the shifts, the number and the outputs stay this node's own.
  void CopyFrom(const TNode& source);

  // Final: reached by a suffix (suffix automaton) or end of a pattern (trie).
  bool Terminal = false;
  // Length of the longest string leading from the root to this node.
  int32_t Depth = 0;
  // Suffix link (suffix automaton) or failure link (tries); nullptr for a root.
  TNode* SuffixLink = nullptr;
  // Outgoing edges by character code; nullptr means no edge.
  std::array<TNode*, 256> Transitions;
  // Successor while the node waits in a TNodeQueue.
  TNode* QueueNext = nullptr;
  // The two per-node shifts of the Commentz-Walter trie.
  int32_t Shift1 = 0;
  int32_t Shift2 = 0;
  // 1, 2, 3, ... in order of creation by the owning structure; a root keeps 0.
  int32_t Number = 0;
  // Numbers of the patterns ending here (tries only); created on demand.
  std::unique_ptr<TIntArray> Outputs;
};

// A queue that chains its nodes through their QueueNext field: it owns
// nothing, allocates nothing, and a node can wait in one queue at a time.
// The queue is empty exactly when Head is nullptr.
class TNodeQueue {
 public:
  // Appends node at the tail.
  void Enqueue(TNode* node) {
    if (Tail != nullptr) {
      Tail->QueueNext = node;
    } else {
      Head = node;
    }
    Tail = node;
    node->QueueNext = nullptr;
  }

  // Removes and returns the head; nullptr (and the queue stays empty) when empty.
  TNode* Dequeue() {
    TNode* r = Head;
    if (r == Tail) Tail = nullptr;
    if (r != nullptr) Head = r->QueueNext;
    return r;
  }

  TNode* Tail = nullptr;
  TNode* Head = nullptr;
};

}  // namespace mb
