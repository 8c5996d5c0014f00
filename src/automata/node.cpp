/*
 * Supports the node types: CopyFrom fills a clone from an existing node, and TNodeList hands out
 * node slots from blocks that Reserve and Grow add, while Add (inline) constructs in them and
 * Clear tears everything down.
 */
#include "automata/node.h"

#include <algorithm>

namespace mb {

void TNode::CopyFrom(const TNode& source) {
  Transitions = source.Transitions;
  Terminal = source.Terminal;
  Depth = source.Depth;
  SuffixLink = source.SuffixLink;
}

void TNodeList::Reserve(std::size_t count) {
  const auto room = static_cast<std::size_t>(end_ - next_);
  if (count <= nodes_.size() + room) return;
  nodes_.reserve(count);
  AddBlock(count - nodes_.size());
}

void TNodeList::Grow() {
  AddBlock(std::max<std::size_t>(16, nodes_.size()));
}

void TNodeList::AddBlock(std::size_t capacity) {
  blocks_.reserve(blocks_.size() + 1);
  TNode* const storage = std::allocator<TNode>().allocate(capacity);
  blocks_.push_back({storage, capacity});
  next_ = storage;
  end_ = storage + capacity;
}

void TNodeList::Clear() {
  // Add builds each node with placement new, so every node is destroyed by hand here before its
  // block is handed back to the allocator.
  for (TNode* node : nodes_) std::destroy_at(node);
  nodes_.clear();
  for (const TBlock& block : blocks_)
    std::allocator<TNode>().deallocate(block.Storage, block.Capacity);
  blocks_.clear();
  next_ = end_ = nullptr;
}

}  // namespace mb
