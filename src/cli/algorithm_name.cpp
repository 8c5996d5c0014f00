#include "cli/algorithm_name.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "cli/option_table.h"

namespace mb::cli {

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

// Levenshtein distance without regard to ASCII case.
std::size_t Distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const std::size_t change = diagonal + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
      row[j] = std::min({above + 1, row[j - 1] + 1, change});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<std::string> CatalogueNames(const TKindDescription& kind) {
  return {kind.Catalogue.Names.begin(), kind.Catalogue.Names.end()};
}

std::vector<std::string> ExtendedNames(const TKindDescription& kind) {
  std::vector<std::string> names;
  for (const TExtendedEntry& entry : kind.Extended) names.emplace_back(entry.Name);
  return names;
}

std::string KindNamesLine(const TKindDescription& kind) {
  std::string line = std::string(kind.Word) + ":";
  for (std::size_t i = 0; i < kind.Catalogue.Names.size(); ++i) {
    line += i == 0 ? " " : ", ";
    line += std::to_string(i) + " " + kind.Catalogue.Names[i];
  }
  if (!kind.Extended.empty()) {
    line += "; with --catalogue extended also";
    for (std::size_t e = 0; e < kind.Extended.size(); ++e) {
      line += e == 0 ? " " : ", ";
      line += kind.Extended[e].Name;
    }
  }
  return line;
}

}  // namespace

bool IsIndexText(const std::string& text) {
  // As ParseInt reads a number; a number out of range is still an index.
  errno = 0;
  char* end = nullptr;
  std::strtoll(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && end != text.c_str();
}

int FindAlgorithmName(std::span<const std::string> names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameIgnoringCase(names[i], name)) return static_cast<int>(i);
  return -1;
}

std::string ClosestNames(std::span<const std::string> names, std::string_view name) {
  std::vector<std::size_t> order(names.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::vector<std::size_t> distance(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) distance[i] = Distance(names[i], name);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return distance[a] < distance[b]; });
  std::string list;
  for (std::size_t i = 0; i < std::min<std::size_t>(3, order.size()); ++i) {
    if (i > 0) list += ", ";
    list += names[order[i]];
  }
  return list;
}

TChosenAlgorithm ResolveAlgorithmName(const char* command, const TKindDescription& kind,
                                      bool extended, const std::string& name, const char* option) {
  std::vector<std::string> names = CatalogueNames(kind);
  const std::vector<std::string> extended_names = ExtendedNames(kind);
  TChosenAlgorithm chosen;
  chosen.Index = FindAlgorithmName(names, name);
  if (chosen.Index >= 0) return chosen;
  const int e = FindAlgorithmName(extended_names, name);
  if (e >= 0 && extended) {
    chosen.Extended = &kind.Extended[static_cast<std::size_t>(e)];
    return chosen;
  }
  const std::string start = std::string(command) + ": " + option + ": ";
  if (e >= 0)
    throw TUsageError(start + extended_names[static_cast<std::size_t>(e)] +
                      " is an entry of the extended catalogue; add --catalogue extended");
  if (extended) names.insert(names.end(), extended_names.begin(), extended_names.end());
  throw TUsageError(start + "no " + kind.Word + " algorithm is called '" + name +
                    "'; closest: " + ClosestNames(names, name) + " (matchbench-cli " + command +
                    " " + kind.Word + " --help lists them all)");
}

void ResolveDisabledNames(const char* command, const TKindDescription& kind, bool extended,
                          TCommonOptions& options) {
  std::vector<std::string> known = CatalogueNames(kind);
  const std::vector<std::string> extended_names = ExtendedNames(kind);
  known.insert(known.end(), extended_names.begin(), extended_names.end());
  const std::vector<std::string>& items = options.DisabledNames;
  for (std::size_t i = 0; i < items.size();) {
    // The longest run of items from i that names an entry, else item i alone.
    std::size_t last = i;
    std::string name = items[i];
    for (std::size_t j = items.size(); j-- > i + 1;) {
      std::string joined = items[i];
      for (std::size_t k = i + 1; k <= j; ++k) joined += "," + items[k];
      if (FindAlgorithmName(known, joined) >= 0) {
        last = j;
        name = joined;
        break;
      }
    }
    const TChosenAlgorithm chosen =
        ResolveAlgorithmName(command, kind, extended, name, "--disable");
    if (chosen.Extended != nullptr)
      options.DisabledExtended.push_back(chosen.Extended->Name);
    else if (std::find(options.Disabled.begin(), options.Disabled.end(), chosen.Index) ==
             options.Disabled.end())
      options.Disabled.push_back(chosen.Index);
    i = last + 1;
  }
}

void LeaveOutDisabled(std::vector<std::unique_ptr<TExtendedRunEntry>>& entries,
                      const TCommonOptions& options) {
  std::erase_if(entries, [&options](const std::unique_ptr<TExtendedRunEntry>& entry) {
    return std::find(options.DisabledExtended.begin(), options.DisabledExtended.end(),
                     entry->Name()) != options.DisabledExtended.end();
  });
}

std::string AlgorithmNamesHelp(const TKindDescription* kind) {
  if (kind != nullptr) return KindNamesLine(*kind);
  std::string lines;
  for (const TKindDescription& k : SearchKinds()) {
    if (!lines.empty()) lines += '\n';
    lines += KindNamesLine(k);
  }
  return lines;
}

}  // namespace mb::cli
