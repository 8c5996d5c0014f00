// The multi-pattern baseline: Hyperscan's literal matcher in block mode. A
// call compiles the set into a database and allocates scratch for it, as a
// catalogue entry builds its tables in every call, then scans the whole text
// once; every match of every pattern is reported.

#include <hs/hs.h>

#include <climits>
#include <vector>

#include "matchbench/plugin.h"

namespace {

struct TScan {
  const size_t* Lengths;
  mb_hit_fn Hit;
  void* Ctx;
};

int OnMatch(unsigned int id, unsigned long long, unsigned long long to, unsigned int,
            void* context) {
  const TScan& scan = *static_cast<const TScan*>(context);
  if (scan.Hit != nullptr)
    scan.Hit(scan.Ctx, id, static_cast<size_t>(to) - scan.Lengths[id] + 1, 0);
  return 0;  // go on
}

int Search(const unsigned char* text, size_t n, const unsigned char* const* patterns,
           const size_t* lengths, size_t count, int, mb_hit_fn hit, void* ctx) {
  if (count == 0 || count > UINT_MAX || n > UINT_MAX) return 1;
  std::vector<const char*> expressions(count);
  std::vector<unsigned int> flags(count, 0), ids(count);
  for (size_t p = 0; p < count; ++p) {
    if (lengths[p] == 0) return 1;
    expressions[p] = reinterpret_cast<const char*>(patterns[p]);
    ids[p] = static_cast<unsigned int>(p);
  }
  hs_database_t* database = nullptr;
  hs_compile_error_t* error = nullptr;
  if (hs_compile_lit_multi(expressions.data(), flags.data(), ids.data(), lengths,
                           static_cast<unsigned int>(count), HS_MODE_BLOCK, nullptr, &database,
                           &error) != HS_SUCCESS) {
    hs_free_compile_error(error);
    return 1;
  }
  hs_scratch_t* scratch = nullptr;
  TScan scan{lengths, hit, ctx};
  const bool ran = hs_alloc_scratch(database, &scratch) == HS_SUCCESS &&
                   hs_scan(database, reinterpret_cast<const char*>(text),
                           static_cast<unsigned int>(n), 0, scratch, OnMatch, &scan) == HS_SUCCESS;
  hs_free_scratch(scratch);
  hs_free_database(database);
  return ran ? 0 : 1;
}

const mb_plugin kPlugin = {MB_PLUGIN_ABI, "hyperscan", 1, Search};

}  // namespace

extern "C" const mb_plugin* mb_plugin_entry(void) {
  return &kPlugin;
}
