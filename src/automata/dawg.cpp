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

namespace {

// The on-line construction on flat arrays, shared by both array forms. The
// edges of state k are the 256 entries from k * kStride; an edge to state q is
// stored as q * kScale and a missing one as -1. Every state's row is written
// when the state is created, so the arrays need no filling beforehand.
// Returns the number of the last state created.
template <int32_t kStride, int32_t kScale>
int32_t BuildOnArrays(std::string_view s, int32_t* lengths, uint8_t* final_flags, int32_t* links,
                      int32_t* edges) {
  const auto row = [edges](int32_t state) {
    return edges + static_cast<std::ptrdiff_t>(state) * kStride;
  };
  const auto target = [](int32_t entry) { return entry < 0 ? -1 : entry / kScale; };
  lengths[0] = 0;
  final_flags[0] = 0;
  links[0] = -1;
  std::fill(row(0), row(0) + 256, -1);

  int32_t count = 0;
  int32_t last = 0;
  for (const char ch : s) {
    const auto c = static_cast<uint8_t>(ch);
    const int32_t cur = ++count;
    lengths[cur] = lengths[last] + 1;
    final_flags[cur] = 0;
    std::fill(row(cur), row(cur) + 256, -1);
    int32_t p = last;
    while (p > 0 && row(p)[c] == -1) {
      row(p)[c] = cur * kScale;
      p = links[p];
    }
    const int32_t q = target(row(p)[c]);
    if (q == -1) {
      // p is state 0: c occurs for the first time.
      row(0)[c] = cur * kScale;
      links[cur] = 0;
    } else if (lengths[q] == lengths[p] + 1) {
      links[cur] = q;
    } else {
      const int32_t clone = ++count;
      final_flags[clone] = 0;
      std::copy(row(q), row(q) + 256, row(clone));
      links[clone] = links[q];
      lengths[clone] = lengths[p] + 1;
      links[q] = clone;
      links[cur] = clone;
      while (p >= 0 && row(p)[c] == q * kScale) {
        row(p)[c] = clone * kScale;
        p = links[p];
      }
    }
    last = cur;
  }
  for (int32_t state = last; state >= 0; state = links[state]) final_flags[state] = 1;
  return count;
}

}  // namespace

void BuildDawgRecord(std::string_view s, TDawgRecord& r) {
  const std::size_t size = 2 * s.size() + 2;
  r.Lengths.resize(size);
  r.TerminalFlags.resize(size);
  r.Links.resize(size);
  r.Transitions.resize(size);
  r.InitialState = 0;
  BuildOnArrays<256, 1>(s, r.Lengths.data(), r.TerminalFlags.data(), r.Links.data(),
                        r.Transitions.data()->data());
}

void BuildDawgScanTable(std::string_view s, TDawgScanTable& table) {
  constexpr int32_t kStride = TDawgScanTable::kStride;
  const std::size_t size = 2 * s.size() + 2;
  table.Edges = std::make_unique_for_overwrite<int32_t[]>(size * kStride);
  const auto finals = std::make_unique_for_overwrite<uint8_t[]>(size);
  const auto lengths = std::make_unique_for_overwrite<int32_t[]>(size);
  const auto links = std::make_unique_for_overwrite<int32_t[]>(size);
  table.StateCount = 1 + BuildOnArrays<kStride, kStride>(s, lengths.get(), finals.get(),
                                                         links.get(), table.Edges.get());
  for (int32_t state = 0; state < table.StateCount; ++state)
    table.Edges[static_cast<std::size_t>(state) * kStride + 256] = finals[state];
}

}  // namespace mb
