#pragma once
// Page faults around a freed and reallocated table: how tests see whether the
// heap policy keeps freed memory mapped.

#include <sys/resource.h>

#include <cstddef>
#include <memory>

// The sanitizers bring their own allocator, which the policy does not reach.
#if defined(__SANITIZE_ADDRESS__)
#define MB_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MB_OWN_ALLOCATOR 1
#endif
#endif

namespace mb::test {

inline long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Allocates a table of bytes, writes every page of it and frees it, as a
// search's preprocessing does.
inline void BuildAndDropTable(std::size_t bytes) {
  const auto table = std::make_unique_for_overwrite<unsigned char[]>(bytes);
  for (std::size_t i = 0; i < bytes; i += 4096) table[i] = static_cast<unsigned char>(i);
  asm volatile("" : : "r"(table.get()) : "memory");
}

}  // namespace mb::test
