#pragma once
// The node of every automaton and trie, the owning list in which a structure
// keeps its nodes, and a first-in first-out queue of nodes for the
// breadth-first passes over tries.
//
// A node is a heap object with a full table of 256 outgoing edges, so a step
// through the automaton is one table access. It owns only its output list;
// the nodes it points to belong to the structure that created them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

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

// An owning list of nodes in order of creation. The nodes live in blocks of
// storage taken ahead (Reserve, or a doubling when a block is full), so a
// node never moves and creating one costs no allocation of its own: a
// structure that builds and drops thousands of nodes per call then does not
// hand its memory back to the system and fault it in again each time.
class TNodeList {
 public:
  TNodeList() = default;
  ~TNodeList() { Clear(); }

  TNodeList(const TNodeList&) = delete;
  TNodeList& operator=(const TNodeList&) = delete;

  // Makes room for count nodes in all, so creating that many allocates nothing more.
  void Reserve(std::size_t count);

  // Creates a fresh node at the end of the list.
  TNode* Add() {
    if (next_ == end_) Grow();
    nodes_.push_back(next_);
    return ::new (static_cast<void*>(next_++)) TNode();
  }

  // Destroys every node and releases the storage.
  void Clear();

  std::size_t Count() const { return nodes_.size(); }
  bool Empty() const { return nodes_.empty(); }
  TNode* operator[](std::size_t index) const { return nodes_[index]; }
  std::vector<TNode*>::const_iterator begin() const { return nodes_.begin(); }
  std::vector<TNode*>::const_iterator end() const { return nodes_.end(); }

 private:
  struct TBlock {
    TNode* Storage;
    std::size_t Capacity;
  };

  void Grow();
  void AddBlock(std::size_t capacity);

  std::vector<TBlock> blocks_;
  std::vector<TNode*> nodes_;
  TNode* next_ = nullptr;  // first unused slot of the last block
  TNode* end_ = nullptr;   // end of the last block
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
