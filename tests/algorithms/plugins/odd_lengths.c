/* A correct naive exact search that refuses every pattern of even length,
   so that a series of it has points without a value between points with one. */

#include <string.h>

#include "matchbench/plugin.h"

/* Keeps the timed calls (hit == NULL) from being optimised away. */
static volatile size_t found_sink;

static int search(const unsigned char* text, size_t n, const unsigned char* const* patterns,
                  const size_t* lengths, size_t count, int k, mb_hit_fn hit, void* ctx) {
  size_t m = lengths[0], s, found = 0;
  (void)k;
  if (count != 1 || m == 0 || m % 2 == 0) return 1;
  for (s = 0; m <= n && s <= n - m; ++s)
    if (memcmp(text + s, patterns[0], m) == 0) {
      ++found;
      if (hit != NULL) hit(ctx, 0, s + 1, 0);
    }
  found_sink = found;
  return 0;
}

static const mb_plugin plugin = {MB_PLUGIN_ABI, "odd-lengths", 0, search};

const mb_plugin* mb_plugin_entry(void) {
  return &plugin;
}
