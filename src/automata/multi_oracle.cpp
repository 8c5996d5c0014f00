#include "automata/multi_oracle.h"

namespace mb {

void TMultiOracle::BuildOracle(const std::vector<std::string>& words) {
  Build(words);
  TNode* const root = Root.get();
  root->SuffixLink = nullptr;
  TNodeQueue queue;
  for (int c = 0; c < 256; ++c) {
    TNode* const child = root->Transitions[c];
    if (child == nullptr) continue;
    child->SuffixLink = root;
    queue.Enqueue(child);
  }
  // External edges are added only to the root and to nodes dequeued before r
  // (the supply chain of r), so when r is dequeued its edges are its trie
  // children and every node is enqueued exactly once.
  while (TNode* const r = queue.Dequeue()) {
    for (int c = 0; c < 256; ++c) {
      TNode* const s = r->Transitions[c];
      if (s == nullptr) continue;
      queue.Enqueue(s);
      TNode* f = r->SuffixLink;
      while (f != nullptr && f->Transitions[c] == nullptr) {
        f->Transitions[c] = s;
        f = f->SuffixLink;
      }
      s->SuffixLink = f != nullptr ? f->Transitions[c] : root;
    }
  }
}

void TMultiOracle::Dump(std::string& text) const {
  DumpNodes(text, TDumpStyle{.SuffixLinks = true, .OneOutputLabel = true});
}

}  // namespace mb
