#include "platform/heap_policy.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstddef>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#define MB_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MB_OWN_ALLOCATOR 1
#endif
#endif

namespace mb {
namespace {

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Allocates a table of bytes, writes every page of it and frees it, as a
// search's preprocessing does.
void BuildAndDropTable(std::size_t bytes) {
  const auto table = std::make_unique_for_overwrite<unsigned char[]>(bytes);
  for (std::size_t i = 0; i < bytes; i += 4096) table[i] = static_cast<unsigned char>(i);
  asm volatile("" : : "r"(table.get()) : "memory");
}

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
