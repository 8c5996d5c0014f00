/* A plug-in whose description is wrong in the way BAD_ABI or BAD_KIND says. */

#include "matchbench/plugin.h"

static int search(const unsigned char* text, size_t n, const unsigned char* const* patterns,
                  const size_t* lengths, size_t count, int k, mb_hit_fn hit, void* ctx) {
  (void)text, (void)n, (void)patterns, (void)lengths, (void)count, (void)k, (void)hit, (void)ctx;
  return 0;
}

#if defined(BAD_ABI)
static const mb_plugin plugin = {2, "future", 0, search};
#elif defined(BAD_KIND)
static const mb_plugin plugin = {MB_PLUGIN_ABI, "kind seven", 7, search};
#endif

const mb_plugin* mb_plugin_entry(void) {
  return &plugin;
}
