#pragma once
// The heap's behaviour between timed calls. A search that builds a table of
// a few hundred KiB frees it at its end; by default the allocator may hand
// such memory back to the system (a block above its mmap threshold, or the
// heap's top once it exceeds the trim threshold), and the next call pays
// for every page again in page faults. Whether that happens depends on what
// else the process allocated before, so the same call could take one time in
// one run and several times as long in another. With this policy freed
// memory stays mapped and a call's time no longer depends on the allocator's
// history.

namespace mb {

// Serves blocks up to the allocator's largest mmap threshold (32 MiB) from
// the heap and never trims it. Idempotent; does nothing where the C library
// offers no such control. Returns whether the policy is in force.
bool KeepFreedHeapMapped();

}  // namespace mb
