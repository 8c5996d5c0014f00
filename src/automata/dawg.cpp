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

// The on-line construction on flat arrays, shared by both array forms, over
// the codes s[0 .. length), each below columns. The edges of state k are the
// columns entries from k * columns, each the target state's number or -1 for
// none. Every state's row is written when the state is created, so the arrays
// need no filling beforehand. Returns the number of the last state created.
template <class Code>
int32_t BuildOnArrays(const Code* s, std::size_t length, int32_t columns, int32_t* lengths,
                      uint8_t* final_flags, int32_t* links, int32_t* edges) {
  const auto row = [edges, columns](int32_t state) {
    return edges + static_cast<std::ptrdiff_t>(state) * columns;
  };
  lengths[0] = 0;
  final_flags[0] = 0;
  links[0] = -1;
  std::fill(row(0), row(0) + columns, -1);

  int32_t count = 0;
  int32_t last = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const std::size_t c = s[i];
    const int32_t cur = ++count;
    lengths[cur] = lengths[last] + 1;
    final_flags[cur] = 0;
    std::fill(row(cur), row(cur) + columns, -1);
    int32_t p = last;
    while (p > 0 && row(p)[c] == -1) {
      row(p)[c] = cur;
      p = links[p];
    }
    const int32_t q = row(p)[c];
    if (q == -1) {
      // p is state 0: c occurs for the first time.
      row(0)[c] = cur;
      links[cur] = 0;
    } else if (lengths[q] == lengths[p] + 1) {
      links[cur] = q;
    } else {
      const int32_t clone = ++count;
      final_flags[clone] = 0;
      std::copy(row(q), row(q) + columns, row(clone));
      links[clone] = links[q];
      lengths[clone] = lengths[p] + 1;
      links[q] = clone;
      links[cur] = clone;
      while (p >= 0 && row(p)[c] == q) {
        row(p)[c] = clone;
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
  BuildOnArrays(reinterpret_cast<const uint8_t*>(s.data()), s.size(), 256, r.Lengths.data(),
                r.TerminalFlags.data(), r.Links.data(), r.Transitions.data()->data());
}

void BuildDawgScanTable(std::string_view s, TDawgScanTable& table) {
  // Columns in the order of the codes, from 1 up.
  table.Column.fill(0);
  for (const char ch : s) table.Column[static_cast<uint8_t>(ch)] = 1;
  int32_t columns = 1;
  for (int32_t& column : table.Column)
    if (column != 0) column = columns++;
  table.Width = columns;

  // The automaton over the columns with edges by state number, then its rows
  // copied in the scan's order: the states that are not final, then the final
  // ones, each group by number.
  const std::size_t size = 2 * s.size() + 2;
  const auto w = static_cast<std::size_t>(columns);
  const auto codes = std::make_unique_for_overwrite<uint16_t[]>(s.size());
  for (std::size_t i = 0; i < s.size(); ++i)
    codes[i] = static_cast<uint16_t>(table.Column[static_cast<uint8_t>(s[i])]);
  const auto numbered = std::make_unique_for_overwrite<int32_t[]>(size * w);
  const auto finals = std::make_unique_for_overwrite<uint8_t[]>(size);
  const auto lengths = std::make_unique_for_overwrite<int32_t[]>(size);
  const auto links = std::make_unique_for_overwrite<int32_t[]>(size);
  const int32_t states = 1 + BuildOnArrays(codes.get(), s.size(), columns, lengths.get(),
                                           finals.get(), links.get(), numbered.get());
  table.StateCount = states;
  // lengths is reused for the states' new row offsets.
  int32_t* const offset = lengths.get();
  int32_t row = 0;
  for (int32_t state = 0; state < states; ++state)
    if (finals[state] == 0) offset[state] = columns * row++;
  table.FinalFrom = columns * row;
  for (int32_t state = 0; state < states; ++state)
    if (finals[state] != 0) offset[state] = columns * row++;
  table.Start = offset[0];

  table.Storage =
      std::make_unique_for_overwrite<int32_t[]>((static_cast<std::size_t>(states) + 1) * w);
  int32_t* const edges = table.Storage.get() + w;
  table.Edges = edges;
  std::fill(table.Storage.get(), edges, -columns);
  for (int32_t state = 0; state < states; ++state) {
    const int32_t* const from = numbered.get() + static_cast<std::size_t>(state) * w;
    int32_t* const to = edges + offset[state];
    for (std::size_t c = 0; c < w; ++c) to[c] = from[c] < 0 ? -columns : offset[from[c]];
  }
}

}  // namespace mb
