#include "platform/heap_policy.h"

#include <cstdlib>  // defines __GLIBC__ with the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace mb {

bool KeepFreedHeapMapped() {
#if defined(__GLIBC__)
  // Setting either value also stops glibc from adjusting the thresholds by
  // itself as blocks come and go.
  static const bool inForce = [] {
    constexpr int kLargestMmapThreshold = 32 * 1024 * 1024;
    constexpr int kNeverTrim = 1 << 30;
    const bool mmap = mallopt(M_MMAP_THRESHOLD, kLargestMmapThreshold) == 1;
    const bool trim = mallopt(M_TRIM_THRESHOLD, kNeverTrim) == 1;
    return mmap && trim;
  }();
  return inForce;
#else
  return false;
#endif
}

}  // namespace mb
