// The exact baselines of the standard libraries: memmem of the C library and
// the two searches of the C++ library, each restarted one past every hit.
// One source, built once per baseline with MB_BASELINE choosing which.

#include <string.h>

#include <algorithm>
#include <functional>

#include "matchbench/plugin.h"

namespace {

// The number of occurrences of the last call. Without a hit callback the
// search has no other effect, and a compiler may drop a loop of calls to a
// pure function such as memmem whose results go nowhere: the count stored
// here keeps every call of the timed search.
volatile size_t found_sink = 0;

// Every occurrence from the start, with find restarted one past each.
template <class Find>
void EveryOccurrence(const unsigned char* text, size_t n, size_t m, Find find, mb_hit_fn hit,
                     void* ctx) {
  const unsigned char* const end = text + n;
  size_t found = 0;
  for (const unsigned char* from = text; static_cast<size_t>(end - from) >= m; ++from) {
    from = find(from, end);
    if (from == end) break;
    ++found;
    if (hit != nullptr) hit(ctx, 0, static_cast<size_t>(from - text) + 1, 0);
  }
  found_sink = found;
}

int Search(const unsigned char* text, size_t n, const unsigned char* const* patterns,
           const size_t* lengths, size_t count, int, mb_hit_fn hit, void* ctx) {
  if (count != 1 || lengths[0] == 0) return 1;
  const unsigned char* const pattern = patterns[0];
  const size_t m = lengths[0];
#if MB_BASELINE == 1
  EveryOccurrence(
      text, n, m,
      [&](const unsigned char* from, const unsigned char* end) {
        const void* at = memmem(from, static_cast<size_t>(end - from), pattern, m);
        return at != nullptr ? static_cast<const unsigned char*>(at) : end;
      },
      hit, ctx);
#elif MB_BASELINE == 2
  const std::boyer_moore_horspool_searcher searcher(pattern, pattern + m);
  EveryOccurrence(
      text, n, m,
      [&](const unsigned char* from, const unsigned char* end) {
        return searcher(from, end).first;
      },
      hit, ctx);
#else
  EveryOccurrence(
      text, n, m,
      [&](const unsigned char* from, const unsigned char* end) {
        return std::search(from, end, pattern, pattern + m);
      },
      hit, ctx);
#endif
  return 0;
}

#if MB_BASELINE == 1
const char* const kName = "memmem";
#elif MB_BASELINE == 2
const char* const kName = "std-bmh";
#else
const char* const kName = "std-search";
#endif

const mb_plugin kPlugin = {MB_PLUGIN_ABI, kName, 0, Search};

}  // namespace

extern "C" const mb_plugin* mb_plugin_entry(void) {
  return &kPlugin;
}
