// matchbench-cli search KIND: one catalogue entry on the bytes of two files.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "algorithms/approx_catalogue.h"
#include "algorithms/extended_entries.h"
#include "algorithms/kind_registry.h"
#include "cli/algorithm_name.h"
#include "cli/commands.h"
#include "cli/common_options.h"
#include "cli/plugin_options.h"
#include "core/timed_call.h"
#include "platform/heap_policy.h"
#include "results/atomic_file.h"

namespace mb::cli {

namespace {

// Texts and positions are 32-bit; a larger file cannot be searched.
constexpr std::size_t kLargestInput = INT32_MAX - 1;

std::string ReadInput(const std::string& path) {
  std::string bytes;
  const std::string error = ReadFilePrefix(path, kLargestInput + 1, bytes);
  if (!error.empty()) throw TUsageError(error);
  if (bytes.size() > kLargestInput) throw TUsageError(path + ": larger than 2 GiB");
  return bytes;
}

// Median of the call times of fn, in nanoseconds.
template <class Fn>
int64_t MedianTime(int64_t repeat, Fn&& fn) {
  std::vector<int64_t> times;
  times.reserve(static_cast<std::size_t>(repeat));
  const TTimedCall timed;
  KeepFreedHeapMapped();
  for (int64_t i = 0; i < repeat; ++i) {
    int64_t ticks = 0;
    timed.Time(fn, ticks);
    times.push_back(timed.Nanoseconds(ticks));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void AppendLine(std::string& out, int32_t value) {
  char buffer[16];
  const int n = std::snprintf(buffer, sizeof buffer, "%d\n", value);
  out.append(buffer, static_cast<std::size_t>(n));
}

void AppendLine(std::string& out, const TTreffer& hit) {
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%d %d\n", hit.PatternIndex, hit.Position);
  out.append(buffer, static_cast<std::size_t>(n));
}

void AppendLine(std::string& out, const TApproxTreffer& hit) {
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%d %d\n", hit.Position, hit.Errors);
  out.append(buffer, static_cast<std::size_t>(n));
}

template <class Hit>
void PrintHits(const std::vector<Hit>& hits) {
  std::string out;
  out.reserve(hits.size() * 12);
  for (const Hit& h : hits) AppendLine(out, h);
  std::fwrite(out.data(), 1, out.size(), stdout);
}

// Runs the search once with a hit list and prints the hits, then, with
// repeat > 0, times repeat calls without a list. execute(list) runs the entry.
template <class Hit, class Execute>
int SearchAndPrint(const char* name, std::size_t m, int64_t repeat, bool sorted,
                   Execute&& execute) {
  std::vector<Hit> hits;
  if (!execute(&hits)) {
    std::fprintf(stderr, "%s did not run for this input (pattern length %zu)\n", name, m);
    return 3;
  }
  if constexpr (std::is_same_v<Hit, TTreffer>) {
    if (sorted)
      std::sort(hits.begin(), hits.end(),
                [](const TTreffer& a, const TTreffer& b) { return CompareTreffer(a, b) < 0; });
  }
  PrintHits(hits);
  if (repeat > 0) {
    const int64_t median =
        MedianTime(repeat, [&] { execute(static_cast<std::vector<Hit>*>(nullptr)); });
    std::fprintf(stderr, "time_ns: %lld\n", static_cast<long long>(median));
  }
  return 0;
}

struct TSearchCommandOptions {
  const TKindDescription* Kind = nullptr;
  int64_t Algorithm = -1, Repeat = 0, Error = 30, BoundKind = kErrorsPercent;
  bool Sorted = false, Extended = false;  // Extended: --catalogue extended
  std::string AlgorithmName;              // --algorithm NAME, resolved after the parse
  std::string TextPath, PluginName;
  std::vector<std::string> PatternPaths;
};

constexpr const char* kSearchAbout =
    "Runs entry I of the kind's catalogue (or the entry named, or a plug-in) on the raw bytes of "
    "the two files (any byte values) and prints one hit per line: exact, the 1-based position "
    "where the occurrence starts; multi, 'PATTERN_INDEX POSITION' (patterns numbered from 0 in "
    "the order of the --pattern options) in the order the algorithm reported them; approx, "
    "'POSITION ERRORS' with the 1-based position where the match ends and its number of errors."
    "\n\n"
    "Exit status 0 when the algorithm ran, 3 when it refused the input (reason on stderr), 2 for "
    "a usage error or an unreadable file.";

// Whether the options of kind k are declared: those of the kind given, or
// every kind's for the help.
bool Declares(const TKindDescription* kind, TSearchKind k) {
  return kind == nullptr || kind->Kind == k;
}

void DeclareSearchOptions(TOptionTable& t, TSearchCommandOptions& o) {
  const TKindDescription* kind = o.Kind;
  t.Value("--algorithm", "I|NAME",
          "catalogue index, " + CatalogueRange(kind) +
              ", or an entry's name in any case (listed below); with --catalogue extended also "
              "the name of an extended entry",
          [&o](const std::string& value) {
            o.AlgorithmName.clear();
            o.Algorithm = -1;
            if (IsIndexText(value))
              o.Algorithm = ParseInt("--algorithm", value, 0,
                                     static_cast<int64_t>(o.Kind->CatalogueSize) - 1);
            else
              o.AlgorithmName = value;
          });
  t.Word("--catalogue",
         "specified (the default) or extended: --algorithm NAME also takes the names of the "
         "kind's extended catalogue, the algorithms 'run --catalogue extended' adds",
         {"specified", "extended"},
         [&o](std::size_t i, const std::string&) { o.Extended = i == 1; });
  t.Value("--plugin", "NAME",
          "instead of --algorithm: a plug-in of the kind, a baseline's short name or a shared "
          "library's path (./x.so), after its self-check; exact and approx hits come sorted "
          "(approx: --error is a percentage)",
          o.PluginName);
  t.Value("--text", "FILE", "the text", o.TextPath);
  t.Value("--pattern", "FILE",
          "the pattern (not empty); multi: may be given several times, one pattern per file",
          [&o](const std::string& path) {
            if (!o.PatternPaths.empty() && o.Kind->Kind != kMultiKind)
              throw TUsageError(std::string("search: --pattern may be given only once for ") +
                                o.Kind->Word);
            o.PatternPaths.push_back(path);
          });
  t.Number("--repeat", "N",
           "also time N calls without a hit list and print the median as 'time_ns: X' on stderr", 1,
           1000000, [&o](int64_t v) { o.Repeat = v; });
  if (Declares(kind, kMultiKind)) {
    t.Group("multi only");
    t.Flag("--sorted", "print the hits sorted by position, then pattern", o.Sorted);
  }
  if (Declares(kind, kApproxKind)) {
    t.Group("approx only");
    t.Number("--error", "N", "the error value", 0, 1000000, o.Error);
    t.Number("--bound-kind", "K",
             "1: N is a percentage of the pattern length; 0: N is the number of errors", 0, 1,
             o.BoundKind);
  }
}

bool ParseSearchOptions(int argc, char** argv, TSearchCommandOptions& o) {
  o.Kind = ReadKindWord(argc, argv, "search");
  TOptionTable table("search",
                     "matchbench-cli search exact|multi|approx (--algorithm I|NAME|--plugin NAME) "
                     "--text FILE --pattern FILE [options]",
                     kSearchAbout);
  DeclareSearchOptions(table, o);
  table.Footer("Names for --algorithm:\n" + AlgorithmNamesHelp(o.Kind));
  return table.Parse(argc, argv, FirstOptionAfterKind(o.Kind));
}

// Runs catalogue entry index of Kind on c; the approximate kind with its
// error value as --bound-kind says.
template <class Kind>
bool ExecuteCatalogueEntry(const TRunCase& c, int index, THitList<Kind>* hits, uint8_t boundKind,
                           const TErrorSink* errors) {
  if constexpr (std::is_same_v<Kind, TApproxKind>)
    return ExecuteApproxAlgorithm(c.Text, c.Pattern, c.ErrorQuote, static_cast<uint8_t>(index),
                                  hits, boundKind);
  else
    return ExecuteEntry<Kind>(c, index, hits, errors);
}

// Searches c with the entry beyond the catalogue (a plug-in or an extended
// entry), or else with the catalogue entry, and prints the hits.
template <class Kind>
int SearchWith(const TSearchCommandOptions& o, const TRunCase& c, std::size_t m, const char* name,
               IExternalEntry* entry) {
  using Hit = typename Kind::Hit;
  if (entry != nullptr)
    return SearchAndPrint<Hit>(name, m, o.Repeat, o.Sorted,
                               [&](THitList<Kind>* list) { return entry->Search(c, list); });
  const TErrorSink errors = [](std::string_view message) {
    std::fprintf(stderr, "Fehler: %.*s\n", static_cast<int>(message.size()), message.data());
  };
  const int index = static_cast<int>(std::max<int64_t>(o.Algorithm, 0));
  const auto bound = static_cast<uint8_t>(o.BoundKind);
  return SearchAndPrint<Hit>(name, m, o.Repeat, o.Sorted, [&](THitList<Kind>* list) {
    return ExecuteCatalogueEntry<Kind>(c, index, list, bound, &errors);
  });
}

}  // namespace

int SearchCommand(int argc, char** argv) {
  TSearchCommandOptions o;
  if (!ParseSearchOptions(argc, argv, o)) return 0;
  const bool chosen = o.Algorithm >= 0 || !o.AlgorithmName.empty();
  if (chosen && !o.PluginName.empty())
    throw TUsageError("search: --algorithm or --plugin, not both");
  if (!chosen && o.PluginName.empty())
    throw TUsageError("search: --algorithm or --plugin is required");
  // An extended entry runs as a plug-in does: through its search of the kind.
  std::unique_ptr<TExtendedRunEntry> extended;
  if (!o.AlgorithmName.empty()) {
    const TChosenAlgorithm choice =
        ResolveAlgorithmName("search", *o.Kind, o.Extended, o.AlgorithmName);
    o.Algorithm = choice.Index;
    if (choice.Extended != nullptr) {
      if (o.BoundKind != kErrorsPercent)
        throw TUsageError(
            "search: an extended entry takes --error as a percentage (--bound-kind 1)");
      extended = std::make_unique<TExtendedRunEntry>(o.Kind->Kind, *choice.Extended);
    }
  }
  TLoadedPlugins plugins;
  if (!o.PluginName.empty()) {
    if (o.BoundKind != kErrorsPercent)
      throw TUsageError("search: a plug-in takes --error as a percentage (--bound-kind 1)");
    plugins.Load({o.PluginName}, o.Kind->Kind, "search");
  }
  if (o.TextPath.empty()) throw TUsageError("search: --text is required");
  if (o.PatternPaths.empty()) throw TUsageError("search: --pattern is required");

  TRunCase c;
  c.Text = ReadInput(o.TextPath);
  TPatternList patterns;
  for (const std::string& path : o.PatternPaths) patterns.push_back(ReadInput(path));
  IExternalEntry* entry = extended ? extended.get() : plugins.Empty() ? nullptr : &plugins[0];
  const std::size_t index = static_cast<std::size_t>(std::max<int64_t>(o.Algorithm, 0));
  const char* name = entry == nullptr ? o.Kind->Catalogue.Names[index] : entry->Name().c_str();
  for (const std::string& p : patterns)
    if (p.empty()) {
      std::fprintf(stderr, "%s: a pattern is empty\n", name);
      return 3;
    }
  const std::size_t m = patterns.front().size();
  // A multi-pattern entry searches the set, the others the one pattern.
  if (o.Kind->Kind == kMultiKind)
    c.Patterns = std::move(patterns);
  else
    c.Pattern = std::move(patterns.front());
  c.ErrorQuote = static_cast<int32_t>(std::min<int64_t>(o.Error, INT32_MAX));
  if (extended)
    if (const std::string note = UnsupportedEntryNote(extended->Entry()); !note.empty())
      std::fprintf(stderr, "%s\n", note.c_str());
  int status = 0;
  WithKind(o.Kind->Kind, [&](auto k) { status = SearchWith<decltype(k)>(o, c, m, name, entry); });
  return status;
}

}  // namespace mb::cli
