#include "platform/priority.h"

#include <pthread.h>
#include <sched.h>

namespace mb {

namespace {

// The scheduling in force before the raise; only the thread that raised reads it.
thread_local bool raised = false;
thread_local int saved_policy = SCHED_OTHER;
thread_local sched_param saved_param{};

}  // namespace

bool SetRealTimePriority() {
  if (raised) return true;
  int policy = 0;
  sched_param param{};
  if (pthread_getschedparam(pthread_self(), &policy, &param) != 0) return false;
  // The lowest real-time priority already runs ahead of every normal thread;
  // higher ones would only compete with the kernel's own real-time threads.
  sched_param rt{};
  rt.sched_priority = sched_get_priority_min(SCHED_FIFO);
  if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &rt) != 0) return false;
  saved_policy = policy;
  saved_param = param;
  raised = true;
  return true;
}

void SetNormalPriority() {
  if (!raised) return;
  pthread_setschedparam(pthread_self(), saved_policy, &saved_param);
  raised = false;
}

}  // namespace mb
