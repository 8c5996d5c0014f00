/*
 * Inserts patterns into a trie, writes the text dump shared by every trie kind, and flattens a
 * finished trie into integer rows for scanning. Build numbers nodes 1, 2, 3, ... in creation
 * order. The dump lists nodes in that order, and the flat rows are placed by that number, so
 * FlattenTrie must run after any links and shifts are set.
 */
#include "automata/trie.h"

#include <cstddef>
#include <string_view>

namespace mb {
namespace {

void AppendEdge(std::string& text, std::string_view label, int32_t from, int32_t to, uint8_t c) {
  text += label;
  text += " von ";
  text += std::to_string(from);
  text += " nach ";
  text += std::to_string(to);
  text += " mit Markierung ";
  text += static_cast<char>(c);
  text += "\r\n";
}

void AppendEnd(std::string& text, int32_t number, std::string_view detail) {
  text += "Ende Knoten ";
  text += std::to_string(number);
  text += ", (";
  text += detail;
  text += ")-------------\r\n";
}

}  // namespace

TTrie::TTrie() : Root(std::make_unique<TNode>()) {}

TTrie::~TTrie() {
  Nodes.Clear();
  Root.reset();
}

void TTrie::Build(const std::vector<std::string>& patterns) {
  // A set of total length N has at most N nodes besides the root; taking
  // them in one block means no node is ever allocated on its own. Pages of
  // the block that shared prefixes leave unused are never touched.
  std::size_t total = 0;
  for (const std::string& p : patterns) total += p.size();
  Nodes.Reserve(Nodes.Count() + total);

  const auto count = static_cast<int32_t>(patterns.size());
  for (int32_t index = 0; index < count; ++index) {
    const std::string& pattern = patterns[static_cast<std::size_t>(index)];
    const auto* c = reinterpret_cast<const unsigned char*>(pattern.data());
    const auto* const end = c + pattern.size();
    TNode* node = Root.get();
    while (c != end && node->Transitions[*c] != nullptr) node = node->Transitions[*c++];
    for (; c != end; ++c) {
      TNode* const child = Nodes.Add();
      node->Transitions[*c] = child;
      child->Number = ++NodeCount;
      node = child;
    }
    // A duplicate pattern appends its index: the patterns "ab", "ab" give the node Outputs {0, 1}.
    if (node->Terminal) {
      node->Outputs->push_back(index);
    } else {
      node->Outputs = std::make_unique<TIntArray>(1, index);
      node->Terminal = true;
    }
  }
}

void TTrie::Dump(std::string& text) const {
  DumpNodes(text, TDumpStyle{});
}

void TTrie::DumpNodes(std::string& text, TDumpStyle style) const {
  text.clear();
  const TNode* const root = Root.get();
  for (int c = 0; c < 256; ++c) {
    const TNode* const child = root->Transitions[c];
    // Skips the root's self-loops for missing characters; other nodes get no such filter.
    if (child != nullptr && child != root)
      AppendEdge(text, "rootKante", root->Number, child->Number, static_cast<uint8_t>(c));
  }
  AppendEnd(text, root->Number, root->Terminal ? "True" : "False");

  for (const TNode* node : Nodes) {
    for (int c = 0; c < 256; ++c) {
      const TNode* const child = node->Transitions[c];
      if (child != nullptr)
        AppendEdge(text, "Kante", node->Number, child->Number, static_cast<uint8_t>(c));
    }
    if (style.SuffixLinks) {
      const int32_t link = node->SuffixLink != nullptr ? node->SuffixLink->Number : -1;
      AppendEnd(text, node->Number, "Suffixlink nach " + std::to_string(link));
    } else {
      AppendEnd(text, node->Number, node->Terminal ? "True" : "False");
    }
    if (node->Terminal) {
      if (style.OneOutputLabel) text += "Ausgabe: ";
      // With OneOutputLabel, outputs {0, 1} print as "Ausgabe: 0, 1, "; without it they print as
      // "Ausgabe: 0, Ausgabe: 1, ".
      for (const int32_t index : *node->Outputs) {
        if (!style.OneOutputLabel) text += "Ausgabe: ";
        text += std::to_string(index);
        text += ", ";
      }
      text += "\r\n";
    }
  }
}

void FlattenTrie(const TTrie& trie, const std::vector<std::string>& words, TFlatTrie& flat) {
  std::array<bool, 256> used{};
  for (const std::string& w : words)
    for (const char c : w) used[static_cast<unsigned char>(c)] = true;
  std::array<uint8_t, 257> bytes{};  // the byte of each column; column 0 an unused one
  int32_t width = 1;
  bool spare = false;
  // The words "ba" give Column['a'] = 1 and Column['b'] = 2. Code 0 is the first unused byte, so
  // it goes in bytes[0], and width becomes 3.
  for (int c = 0; c < 256; ++c) {
    if (used[c]) {
      flat.Column[c] = width;
      bytes[width++] = static_cast<uint8_t>(c);
    } else {
      flat.Column[c] = 0;
      if (!spare) bytes[0] = static_cast<uint8_t>(c);
      spare = true;
    }
  }
  flat.Width = width;
  // Besides the columns, each row holds three fields before its start: the Shift1 value, the link
  // address and the output offset.
  flat.Stride = width + 3;
  // There is one row per node number, with the root at row 0.
  const auto nodes = static_cast<std::size_t>(trie.NodeCount) + 1;
  flat.Rows.assign(nodes * static_cast<std::size_t>(flat.Stride), 0);
  flat.Outputs.clear();

  intptr_t* const base = flat.Rows.data() + TFlatTrie::kFields;
  auto address = [&flat, base](const TNode* node) {
    // Edges are stored as absolute addresses of row starts inside Rows, and 0 means no edge.
    return node == nullptr
               ? intptr_t{0}
               : reinterpret_cast<intptr_t>(base + static_cast<std::size_t>(node->Number) *
                                                       static_cast<std::size_t>(flat.Stride));
  };
  auto copy = [&](const TNode* node) {
    auto* const row = reinterpret_cast<intptr_t*>(address(node));
    // Column 0 is filled only when some byte is unused. It then carries the edge on that byte,
    // which stands for every absent character.
    for (int32_t k = spare ? 0 : 1; k < width; ++k) row[k] = address(node->Transitions[bytes[k]]);
    row[-1] = -1;
    if (node->Terminal) {
      // The offset points into Outputs at a count followed by that many indices. For example, {2,
      // 5} appended to an empty list gives offset 0 and Outputs {2, 2, 5}.
      row[-1] = static_cast<intptr_t>(flat.Outputs.size());
      flat.Outputs.push_back(static_cast<int32_t>(node->Outputs->size()));
      flat.Outputs.insert(flat.Outputs.end(), node->Outputs->begin(), node->Outputs->end());
    }
    row[-2] = address(node->SuffixLink);
    row[-3] = node->Shift1;
  };
  copy(trie.Root.get());
  for (const TNode* node : trie.Nodes) copy(node);
  // The root row is base itself, so every byte maps straight to the root's successor, with absent
  // bytes going through column 0.
  for (int c = 0; c < 256; ++c) flat.RootEdges[static_cast<std::size_t>(c)] = base[flat.Column[c]];
}

}  // namespace mb
