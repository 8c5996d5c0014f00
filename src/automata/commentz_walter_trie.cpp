#include "automata/commentz_walter_trie.h"

#include <algorithm>
#include <cstddef>

namespace mb {

void TCommentzWalterTrie::BuildReversed(const std::vector<std::string>& patterns) {
  MinLength = INT32_MAX;
  std::vector<std::string> reversed;
  reversed.reserve(patterns.size());
  for (const std::string& p : patterns) {
    MinLength = std::min(MinLength, static_cast<int32_t>(p.size()));
    reversed.emplace_back(p.rbegin(), p.rend());
  }
  Build(reversed);
  reversed = {};

  TNode* const root = Root.get();
  root->SuffixLink = nullptr;
  root->Depth = 0;
  root->Shift1 = 1;
  root->Shift2 = MinLength;
  TNodeQueue queue;
  for (int c = 0; c < 256; ++c) {
    TNode* const child = root->Transitions[c];
    if (child == nullptr) continue;
    child->Depth = 1;
    child->Shift1 = MinLength;
    child->Shift2 = MinLength;
    child->SuffixLink = root;
    queue.Enqueue(child);
  }

  // First pass, breadth first: suffix links as in the Aho-Corasick automaton
  // (but without the root's loops). Every node s lowers Shift1 of its link t
  // to their depth difference: the string of t occurs again that much further
  // into a reversed pattern. A terminal s also lowers Shift2 of t and of
  // every node on t's link chain, whose strings are suffixes of a whole
  // reversed pattern. The queue is empty afterwards.
  while (TNode* const r = queue.Dequeue()) {
    for (int c = 0; c < 256; ++c) {
      TNode* const s = r->Transitions[c];
      if (s == nullptr) continue;
      queue.Enqueue(s);
      s->Depth = r->Depth + 1;
      s->Shift1 = MinLength;
      s->Shift2 = MinLength;
      TNode* f = r->SuffixLink;
      while (f != nullptr && f->Transitions[c] == nullptr) f = f->SuffixLink;
      TNode* const t = f != nullptr ? f->Transitions[c] : root;
      s->SuffixLink = t;
      t->Shift1 = std::min(t->Shift1, s->Depth - t->Depth);
      if (s->Terminal) {
        t->Shift2 = std::min(t->Shift2, s->Depth - t->Depth);
        for (TNode* g = t->SuffixLink; g != nullptr; g = g->SuffixLink)
          g->Shift2 = std::min(g->Shift2, s->Depth - g->Depth);
      }
    }
  }

  // Second pass, breadth first: GS2 becomes the least Shift2 on the path
  // from the root, and the node shift Shift1 is capped by it.
  auto settle = [&queue](const TNode* parent) {
    for (int c = 0; c < 256; ++c) {
      TNode* const child = parent->Transitions[c];
      if (child == nullptr) continue;
      child->Shift2 = std::min(child->Shift2, parent->Shift2);
      if (child->Shift2 < child->Shift1) child->Shift1 = child->Shift2;
      queue.Enqueue(child);
    }
  };
  settle(root);
  while (const TNode* const r = queue.Dequeue()) settle(r);
}

void TCommentzWalterTrie::Dump(std::string& text) const {
  DumpNodes(text, TDumpStyle{.SuffixLinks = true, .OneOutputLabel = false});
  text += std::string(28, '=');
  text += "\r\n";
  auto line = [&text](const TNode* node) {
    text += "Knoten " + std::to_string(node->Number) + ": Tiefe " + std::to_string(node->Depth) +
            ", GS1 " + std::to_string(node->Shift1) + ", GS2 " + std::to_string(node->Shift2) +
            "\r\n";
  };
  line(Root.get());
  for (const TNode* node : Nodes) line(node);
}

}  // namespace mb
