#pragma once
// Counts the heap bytes allocated through operator new while counting is on,
// for the memory a single algorithm call needs at its peak. The program's
// operator new and delete are replaced for this; with counting off they cost
// one relaxed load each.

#include <cstdint>

namespace mb {

// Starts counting on the calling thread (the peak restarts at 0).
void StartAllocationCount();
// Stops counting and returns the peak of the bytes allocated and not yet freed
// since the start (as the allocator sized the blocks).
int64_t StopAllocationCount();

}  // namespace mb
