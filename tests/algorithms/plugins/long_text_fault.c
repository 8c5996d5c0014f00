/* A plug-in that passes the self-check on its short texts but goes wrong on
   a long one: a naive exact search that loses every hit past position 5000. */

#include <string.h>

#include "matchbench/plugin.h"

static int search(const unsigned char* text, size_t n, const unsigned char* const* patterns,
                  const size_t* lengths, size_t count, int k, mb_hit_fn hit, void* ctx) {
  size_t m = lengths[0], s;
  (void)k;
  if (count != 1 || m == 0) return 1;
  for (s = 0; m <= n && s <= n - m; ++s)
    if (memcmp(text + s, patterns[0], m) == 0 && hit != NULL && s < 5000) hit(ctx, 0, s + 1, 0);
  return 0;
}

static const mb_plugin plugin = {MB_PLUGIN_ABI, "long-text-fault", 0, search};

const mb_plugin* mb_plugin_entry(void) {
  return &plugin;
}
