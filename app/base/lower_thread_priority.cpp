#include "lower_thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

void lowerCurrentThreadPriorityOnce(int niceness) {
  thread_local bool lowered = false;
  if (lowered)
    return;
  lowered = true;
  // On Linux PRIO_PROCESS with a thread id reaches that one thread; failure
  // leaves the thread at its priority, which is harmless.
  (void)setpriority(PRIO_PROCESS, id_t(gettid()), niceness);
}
