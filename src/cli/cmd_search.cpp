// matchbench-cli search KIND: one catalogue entry on the bytes of two files.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "algorithms/approx_catalogue.h"
#include "algorithms/exact_catalogue.h"
#include "algorithms/kind_registry.h"
#include "algorithms/multi_catalogue.h"
#include "cli/args.h"
#include "cli/commands.h"
#include "cli/common_options.h"
#include "cli/plugin_options.h"
#include "core/timed_call.h"
#include "platform/heap_policy.h"
#include "results/atomic_file.h"

namespace mb::cli {

const char* const kSearchHelp =
    "usage: matchbench-cli search exact --algorithm I|--plugin NAME --text FILE --pattern FILE\n"
    "                                   [--repeat N]\n"
    "       matchbench-cli search multi --algorithm I --text FILE --pattern FILE\n"
    "                                   [--pattern FILE ...] [--sorted] [--repeat N]\n"
    "       matchbench-cli search approx --algorithm I --text FILE --pattern FILE\n"
    "                                    [--error N] [--bound-kind 0|1] [--repeat N]\n"
    "\n"
    "Runs entry I of the kind's catalogue on the raw bytes of the two files (any\n"
    "byte values) and prints one hit per line: exact, the 1-based position where\n"
    "the occurrence starts; multi, 'PATTERN_INDEX POSITION' (patterns numbered\n"
    "from 0 in the order of the --pattern options) in the order the algorithm\n"
    "reported them; approx, 'POSITION ERRORS' with the 1-based position\n"
    "where the match ends and its number of errors.\n"
    "Exit status 0 when the algorithm ran, 3 when it refused the input (reason\n"
    "on stderr), 2 for a usage error or an unreadable file.\n"
    "\n"
    "options:\n"
    "  --algorithm I   catalogue index, 0..13 (exact), 0..8 (multi), 0..3 (approx)\n"
    "  --plugin NAME   instead of --algorithm: a plug-in of the kind, a baseline's\n"
    "                  short name or a shared library's path (./x.so), after\n"
    "                  its self-check; exact and approx hits come sorted (approx:\n"
    "                  --error is a percentage)\n"
    "  --text FILE     the text\n"
    "  --pattern FILE  the pattern (not empty)\n"
    "  --repeat N      also time N calls without a hit list, 1..1000000, and\n"
    "                  print the median as 'time_ns: X' on stderr\n"
    "multi only:\n"
    "  --pattern FILE  may be given several times, one pattern per file\n"
    "  --sorted        print the hits sorted by position, then pattern\n"
    "approx only:\n"
    "  --error N       the error value, 0..1000000 (default 30)\n"
    "  --bound-kind K  1: N is a percentage of the pattern length (default);\n"
    "                  0: N is the number of errors\n";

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

}  // namespace

int SearchCommand(int argc, char** argv) {
  TArgs args(argc, argv, 2);
  const TKindDescription* kind = ParseKindWord(args, "search", kSearchHelp);
  if (kind == nullptr) return 0;
  const std::string word = kind->Word;

  int64_t algorithm = -1, repeat = 0, error = 30, bound_kind = kErrorsPercent;
  bool sorted = false;
  std::string text_path;
  std::vector<std::string> pattern_paths;
  std::string plugin_name;
  for (std::string opt = args.NextOption(); !opt.empty(); opt = args.NextOption()) {
    if (opt == "--help") {
      std::fputs(kSearchHelp, stdout);
      return 0;
    } else if (opt == "--algorithm") {
      algorithm =
          ParseInt(opt, args.Value(opt), 0, static_cast<int64_t>(kind->Catalogue.Names.size()) - 1);
    } else if (opt == "--plugin") {
      plugin_name = args.Value(opt);
    } else if (opt == "--text") {
      text_path = args.Value(opt);
    } else if (opt == "--pattern") {
      if (!pattern_paths.empty() && kind->Kind != kMultiKind)
        throw TUsageError("search: --pattern may be given only once for " + word);
      pattern_paths.push_back(args.Value(opt));
    } else if (opt == "--sorted" && kind->Kind == kMultiKind) {
      sorted = true;
    } else if (opt == "--repeat") {
      repeat = ParseInt(opt, args.Value(opt), 1, 1000000);
    } else if (opt == "--error" && kind->Kind == kApproxKind) {
      error = ParseInt(opt, args.Value(opt), 0, 1000000);
    } else if (opt == "--bound-kind" && kind->Kind == kApproxKind) {
      bound_kind = ParseInt(opt, args.Value(opt), 0, 1);
    } else {
      throw TUsageError("search: unknown option " + opt);
    }
  }
  if (algorithm >= 0 && !plugin_name.empty())
    throw TUsageError("search: --algorithm or --plugin, not both");
  if (algorithm < 0 && plugin_name.empty())
    throw TUsageError("search: --algorithm or --plugin is required");
  TLoadedPlugins plugins;
  if (!plugin_name.empty()) {
    if (bound_kind != kErrorsPercent)
      throw TUsageError("search: a plug-in takes --error as a percentage (--bound-kind 1)");
    plugins.Load({plugin_name}, static_cast<TSearchKind>(kind->Kind), "search");
  }
  if (text_path.empty()) throw TUsageError("search: --text is required");
  if (pattern_paths.empty()) throw TUsageError("search: --pattern is required");

  const std::string text = ReadInput(text_path);
  TPatternList patterns;
  for (const std::string& path : pattern_paths) patterns.push_back(ReadInput(path));
  const std::string& pattern = patterns.front();
  const auto index = static_cast<uint8_t>(std::max<int64_t>(algorithm, 0));
  const char* name = plugins.Empty() ? kind->Catalogue.Names[index] : plugins[0].Name().c_str();
  for (const std::string& p : patterns)
    if (p.empty()) {
      std::fprintf(stderr, "%s: a pattern is empty\n", name);
      return 3;
    }
  if (!plugins.Empty()) {
    TRunCase c;
    c.Text = text;
    if (kind->Kind == kMultiKind)
      c.Patterns = patterns;
    else
      c.Pattern = pattern;
    c.ErrorQuote = static_cast<int32_t>(std::min<int64_t>(error, INT32_MAX));
    IExternalEntry& entry = plugins[0];
    if (kind->Kind == kMultiKind)
      return SearchAndPrint<TTreffer>(name, pattern.size(), repeat, sorted,
                                      [&](TMultiHitList* list) { return entry.Search(c, list); });
    if (kind->Kind == kApproxKind)
      return SearchAndPrint<TApproxTreffer>(
          name, pattern.size(), repeat, false,
          [&](TApproxHitList* list) { return entry.Search(c, list); });
    return SearchAndPrint<int32_t>(name, pattern.size(), repeat, false,
                                   [&](TPositionList* list) { return entry.Search(c, list); });
  }
  if (kind->Kind == kMultiKind) {
    const TErrorSink errors = [](std::string_view message) {
      std::fprintf(stderr, "Fehler: %.*s\n", static_cast<int>(message.size()), message.data());
    };
    return SearchAndPrint<TTreffer>(name, pattern.size(), repeat, sorted, [&](TMultiHitList* list) {
      return ExecuteMultiAlgorithm(text, patterns, index, list, &errors);
    });
  }
  if (kind->Kind == kApproxKind)
    return SearchAndPrint<TApproxTreffer>(
        name, pattern.size(), repeat, false, [&](TApproxHitList* list) {
          return ExecuteApproxAlgorithm(text, pattern, static_cast<int32_t>(error), index, list,
                                        static_cast<uint8_t>(bound_kind));
        });
  return SearchAndPrint<int32_t>(name, pattern.size(), repeat, false, [&](TPositionList* list) {
    return ExecuteSimpleAlgorithm(text, pattern, index, list);
  });
}

}  // namespace mb::cli
