#include "automata/dawg.h"

#include <algorithm>

namespace mb {

TDawg::TDawg() : Root(std::make_unique<TNode>()), Last(Root.get()) {}

TDawg::~TDawg() {
  Nodes.Clear();
  Root.reset();
}

void TDawg::Clear() {
  Nodes.Clear();
  Root = std::make_unique<TNode>();
  Last = Root.get();
  NodeCount = 0;
}

void TDawg::Build(std::string_view s) {
  Clear();
  Nodes.Reserve(2 * s.size() + 2);
  TNode* const root = Root.get();
  for (const char ch : s) {
    const auto c = static_cast<uint8_t>(ch);
    TNode* p = Last;
    TNode* const cur = Nodes.Add();
    cur->Number = ++NodeCount;
    cur->Depth = p->Depth + 1;
    while (p != root && p->Transitions[c] == nullptr) {
      p->Transitions[c] = cur;
      p = p->SuffixLink;
    }
    TNode* const q = p->Transitions[c];
    if (q == nullptr) {
      // p is the root: c occurs for the first time.
      root->Transitions[c] = cur;
      cur->SuffixLink = root;
    } else if (p->Depth + 1 == q->Depth) {
      cur->SuffixLink = q;
    } else {
      // q also stands for longer strings than the one reached through p:
      // split off the shorter ones into a clone.
      TNode* const r = Nodes.Add();
      r->Number = ++NodeCount;
      r->CopyFrom(*q);
      r->Depth = p->Depth + 1;
      q->SuffixLink = r;
      cur->SuffixLink = r;
      while (p != nullptr && p->Transitions[c] == q) {
        p->Transitions[c] = r;
        p = p->SuffixLink;
      }
    }
    Last = cur;
  }
  // The final nodes are those on the suffix-link path of the whole string,
  // the root included.
  Last->Terminal = true;
  while (Last != root) {
    Last = Last->SuffixLink;
    Last->Terminal = true;
  }
}

void BuildDawgRecord(std::string_view s, TDawgRecord& r) {
  const std::size_t size = 2 * s.size() + 2;
  r.Lengths.resize(size);
  r.TerminalFlags.resize(size);
  r.Links.resize(size);
  r.Transitions.resize(size);
  r.InitialState = 0;
  r.Links[0] = -1;

  int32_t* const lengths = r.Lengths.data();
  uint8_t* const final_flags = r.TerminalFlags.data();
  int32_t* const links = r.Links.data();
  TDawgRow* const rows = r.Transitions.data();
  rows[0].fill(-1);

  int32_t count = 0;
  int32_t last = 0;
  for (const char ch : s) {
    const auto c = static_cast<uint8_t>(ch);
    const int32_t cur = ++count;
    lengths[cur] = lengths[last] + 1;
    final_flags[cur] = 0;
    rows[cur].fill(-1);
    int32_t p = last;
    while (p > 0 && rows[p][c] == -1) {
      rows[p][c] = cur;
      p = links[p];
    }
    const int32_t q = rows[p][c];
    if (q == -1) {
      // p is state 0: c occurs for the first time.
      rows[0][c] = cur;
      links[cur] = 0;
    } else if (lengths[q] == lengths[p] + 1) {
      links[cur] = q;
    } else {
      const int32_t clone = ++count;
      final_flags[clone] = 0;
      rows[clone] = rows[q];
      links[clone] = links[q];
      lengths[clone] = lengths[p] + 1;
      links[q] = clone;
      links[cur] = clone;
      while (p >= 0 && rows[p][c] == q) {
        rows[p][c] = clone;
        p = links[p];
      }
    }
    last = cur;
  }
  for (int32_t state = last; state >= 0; state = links[state]) final_flags[state] = 1;
}

}  // namespace mb
