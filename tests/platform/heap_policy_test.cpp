#include "platform/heap_policy.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstddef>
#include <memory>
#include "heap_probe.h"

namespace mb {
namespace {

using test::BuildAndDropTable;
using test::MinorFaults;

TEST(HeapPolicy, AFreedTableCostsNoPageFaultsTheNextTime) {
#if defined(MB_OWN_ALLOCATOR)
  GTEST_SKIP() << "the address sanitizer brings its own allocator";
#else
  ASSERT_TRUE(KeepFreedHeapMapped());
  EXPECT_TRUE(KeepFreedHeapMapped());
  // Without the policy the 8 MiB block is mapped afresh for the first calls
  // and the heap grows and shrinks with it: 2048 faults per call.
  constexpr std::size_t kTable = 8u << 20;
  BuildAndDropTable(kTable);
  const long before = MinorFaults();
  for (int call = 0; call < 4; ++call) BuildAndDropTable(kTable);
  EXPECT_LT(MinorFaults() - before, 64);
#endif
}

}  // namespace
}  // namespace mb
