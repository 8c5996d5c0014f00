#pragma once
// Real-time priority around one measured call. On Linux the calling thread is
// moved to the SCHED_FIFO class where the process may do so; elsewhere, or
// without the permission, both calls silently do nothing.

namespace mb {

// Raises the calling thread to real-time priority if permitted. Returns
// whether the priority was raised.
bool SetRealTimePriority();

// Returns the calling thread to the scheduling it had before the last raise;
// does nothing when no raise is in force.
void SetNormalPriority();

}  // namespace mb
