/* A plug-in that is wrong in one way only: a correct naive exact search that
   does not report its last hit. */

#include <string.h>

#include "matchbench/plugin.h"

static int search(const unsigned char* text, size_t n, const unsigned char* const* patterns,
                  const size_t* lengths, size_t count, int k, mb_hit_fn hit, void* ctx) {
  size_t m = lengths[0], s, last = 0;
  (void)k;
  if (count != 1 || m == 0) return 1;
  for (s = 0; m <= n && s <= n - m; ++s)
    if (memcmp(text + s, patterns[0], m) == 0) {
      if (last != 0 && hit != NULL) hit(ctx, 0, last, 0);
      last = s + 1;
    }
  return 0;
}

static const mb_plugin plugin = {MB_PLUGIN_ABI, "drops-last-hit", 0, search};

const mb_plugin* mb_plugin_entry(void) {
  return &plugin;
}
