#pragma once
// --algorithm I|NAME: the commands that choose one algorithm take its index,
// as they always did, or its name, matched without regard to case against
// the names the command knows (a kind's catalogue and, when asked for, its
// extended catalogue; the entries of two compared runs).

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "algorithms/extended_entries.h"
#include "algorithms/kind_registry.h"
#include "cli/common_options.h"

namespace mb::cli {

// Whether an --algorithm value is meant as an index: a whole number as the
// index parsing reads it, in range or not, so that every value the option
// took before keeps its meaning and its messages. Anything else is a name.
bool IsIndexText(const std::string& text);

// The position of the first of names equal to name without regard to ASCII
// case, or -1.
int FindAlgorithmName(std::span<const std::string> names, std::string_view name);

// "A, B, C": up to three of names closest to name (edit distance without
// regard to case; ties in the order of names).
std::string ClosestNames(std::span<const std::string> names, std::string_view name);

// What --algorithm NAME chose in a kind: catalogue entry Index, or else the
// extended catalogue's Extended.
struct TChosenAlgorithm {
  int Index = -1;
  const TExtendedEntry* Extended = nullptr;
};

// Resolves name against kind's catalogue and, with extended, then its
// extended catalogue. Throws TUsageError ("COMMAND: ...") for a name of
// neither: it names the closest names, or --catalogue extended when the name
// is one of the extended entries left out.
TChosenAlgorithm ResolveAlgorithmName(const char* command, const TKindDescription& kind,
                                      bool extended, const std::string& name,
                                      const char* option = "--algorithm");

// Resolves the names --disable gave (options.DisabledNames; consecutive items
// joined with their commas where that makes a name, as in "Filter (Zeichen
// zählen, DP)") against kind's catalogue, whose entries join
// options.Disabled, and with extended its extended catalogue, whose entries'
// names go to options.DisabledExtended. Throws TUsageError for a name of
// neither, as ResolveAlgorithmName does.
void ResolveDisabledNames(const char* command, const TKindDescription& kind, bool extended,
                          TCommonOptions& options);

// Removes from entries those whose names options.DisabledExtended lists.
void LeaveOutDisabled(std::vector<std::unique_ptr<TExtendedRunEntry>>& entries,
                      const TCommonOptions& options);

// The names --algorithm takes in kind, for a help text: "exact: 0 Pos, 1 ...;
// with --catalogue extended also Hash3, ..."; for nullptr every kind's, one
// line each.
std::string AlgorithmNamesHelp(const TKindDescription* kind);

}  // namespace mb::cli
