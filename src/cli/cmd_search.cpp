// matchbench-cli search KIND: one catalogue entry on the bytes of two files.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "algorithms/exact_catalogue.h"
#include "cli/args.h"
#include "cli/commands.h"
#include "cli/kind_table.h"
#include "platform/clock.h"
#include "results/atomic_file.h"

namespace mb::cli {

const char* const kSearchHelp =
    "usage: matchbench-cli search exact --algorithm I --text FILE --pattern FILE\n"
    "                                   [--repeat N]\n"
    "\n"
    "Runs entry I of the exact catalogue on the raw bytes of the two files (any\n"
    "byte values) and prints the 1-based position of each hit on its own line.\n"
    "Exit status 0 when the algorithm ran, 3 when it refused the input (reason\n"
    "on stderr), 2 for a usage error or an unreadable file.\n"
    "\n"
    "options:\n"
    "  --algorithm I   catalogue index, 0..13\n"
    "  --text FILE     the text\n"
    "  --pattern FILE  the pattern (not empty)\n"
    "  --repeat N      also time N calls without a hit list, 1..1000000, and\n"
    "                  print the median as 'time_ns: X' on stderr\n";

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

void PrintPositions(const TPositionList& hits) {
  std::string out;
  out.reserve(hits.size() * 8);
  char buffer[16];
  for (int32_t p : hits) {
    const int n = std::snprintf(buffer, sizeof buffer, "%d\n", p);
    out.append(buffer, static_cast<std::size_t>(n));
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

// Median of the call times of fn, in nanoseconds.
template <class Fn>
int64_t MedianTime(int64_t repeat, Fn&& fn) {
  std::vector<int64_t> times;
  times.reserve(static_cast<std::size_t>(repeat));
  const int64_t frequency = PerformanceFrequency();
  for (int64_t i = 0; i < repeat; ++i) {
    const int64_t t0 = PerformanceCounter();
    fn();
    times.push_back(CounterToNanoseconds(PerformanceCounter() - t0, frequency));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int SearchCommand(int argc, char** argv) {
  TArgs args(argc, argv, 2);
  if (args.Empty()) throw TUsageError("search: missing search kind (exact)");
  if (args.PeekIsOption() && args.NextOption() == "--help") {
    std::fputs(kSearchHelp, stdout);
    return 0;
  }
  const std::string word = args.Positional("search kind");
  const TCliKind* kind = FindKind(word);
  if (kind == nullptr) throw TUsageError("search: unknown search kind '" + word + "'");

  int64_t algorithm = -1, repeat = 0;
  std::string text_path, pattern_path;
  for (std::string opt = args.NextOption(); !opt.empty(); opt = args.NextOption()) {
    if (opt == "--help") {
      std::fputs(kSearchHelp, stdout);
      return 0;
    } else if (opt == "--algorithm") {
      algorithm = ParseInt(opt, args.Value(opt), 0, static_cast<int64_t>(kind->Names.size()) - 1);
    } else if (opt == "--text") {
      text_path = args.Value(opt);
    } else if (opt == "--pattern") {
      pattern_path = args.Value(opt);
    } else if (opt == "--repeat") {
      repeat = ParseInt(opt, args.Value(opt), 1, 1000000);
    } else {
      throw TUsageError("search: unknown option " + opt);
    }
  }
  if (algorithm < 0) throw TUsageError("search: --algorithm is required");
  if (text_path.empty()) throw TUsageError("search: --text is required");
  if (pattern_path.empty()) throw TUsageError("search: --pattern is required");

  const std::string text = ReadInput(text_path);
  const std::string pattern = ReadInput(pattern_path);
  const auto index = static_cast<uint8_t>(algorithm);
  const char* name = kind->Names[index];
  if (pattern.empty()) {
    std::fprintf(stderr, "%s: the pattern is empty\n", name);
    return 3;
  }
  TPositionList hits;
  if (!ExecuteSimpleAlgorithm(text, pattern, index, &hits)) {
    std::fprintf(stderr, "%s refused the pattern of length %zu\n", name, pattern.size());
    return 3;
  }
  PrintPositions(hits);
  if (repeat > 0) {
    const int64_t median =
        MedianTime(repeat, [&] { ExecuteSimpleAlgorithm(text, pattern, index, nullptr); });
    std::fprintf(stderr, "time_ns: %lld\n", static_cast<long long>(median));
  }
  return 0;
}

}  // namespace mb::cli
