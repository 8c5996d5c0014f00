#include "automata/aho_trie.h"

namespace mb {

void TAhoTrie::BuildFailureLinks(const std::vector<std::string>& patterns) {
  Build(patterns);
  TNode* const root = Root.get();
  root->SuffixLink = root;
  TNodeQueue queue;
  for (int c = 0; c < 256; ++c) {
    TNode* const child = root->Transitions[c];
    if (child != nullptr) {
      child->SuffixLink = root;
      queue.Enqueue(child);
    } else {
      root->Transitions[c] = root;
    }
  }
  // Breadth first: the failure link of a node is shallower than the node, so
  // its link and its complete output list are ready when the node needs them.
  while (TNode* const r = queue.Dequeue()) {
    for (int c = 0; c < 256; ++c) {
      TNode* const s = r->Transitions[c];
      if (s == nullptr) continue;
      queue.Enqueue(s);
      // The root has every edge, so this walk ends there at the latest.
      TNode* f = r->SuffixLink;
      while (f->Transitions[c] == nullptr) f = f->SuffixLink;
      TNode* const t = f->Transitions[c];
      s->SuffixLink = t;
      if (t->Terminal) {
        if (!s->Terminal) {
          s->Terminal = true;
          s->Outputs = std::make_unique<TIntArray>();
        }
        s->Outputs->insert(s->Outputs->end(), t->Outputs->begin(), t->Outputs->end());
      }
    }
  }
}

void TAhoTrie::BuildFullAutomaton(const std::vector<std::string>& patterns) {
  BuildFailureLinks(patterns);
  TNode* const root = Root.get();
  TNodeQueue queue;
  for (int c = 0; c < 256; ++c)
    if (root->Transitions[c] != root) queue.Enqueue(root->Transitions[c]);
  // The failure link of r is shallower, hence already complete (or the root,
  // complete from the start), when r borrows its missing edges.
  while (TNode* const r = queue.Dequeue()) {
    const TNode* const link = r->SuffixLink;
    for (int c = 0; c < 256; ++c) {
      TNode* const t = r->Transitions[c];
      if (t != nullptr) {
        queue.Enqueue(t);
      } else {
        r->Transitions[c] = link->Transitions[c];
      }
    }
  }
}

void TAhoTrie::Dump(std::string& text) const {
  DumpNodes(text, TDumpStyle{.SuffixLinks = true, .OneOutputLabel = true});
}

}  // namespace mb
