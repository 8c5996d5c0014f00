#include "core/sorted_list.h"

#include <algorithm>

namespace mb {

void InsertSorted(TIntArray& list, int32_t value) {
  // A linear walk rather than a binary search, so that a list read from a file
  // that is not ascending still gets the value at the same place.
  const auto at = std::find_if(list.begin(), list.end(), [value](int32_t e) { return value <= e; });
  list.insert(at, value);
}

int32_t MedianOf(const TIntArray& list) {
  return list.empty() ? 0 : list[list.size() / 2];
}

}  // namespace mb
