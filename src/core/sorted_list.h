#pragma once
// Ascending lists of 32-bit integers, for the detail samples.

#include "core/hits.h"

namespace mb {

// Inserts value in front of the first element not smaller than it.
void InsertSorted(TIntArray& list, int32_t value);

// The element at index count / 2 (the upper middle for even counts); 0 when empty.
int32_t MedianOf(const TIntArray& list);

}  // namespace mb
