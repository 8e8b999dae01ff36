#include "release_memory.h"

#include <QThreadPool>
#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

std::atomic<bool> releasePending{false};
std::atomic<int> releasesQueued{0};

}  // namespace

void releaseFreedMemory() {
#if defined(__GLIBC__)
  // glibc keeps freed heap pages mapped until asked.
  malloc_trim(0);
#endif
}

void releaseFreedMemorySoon() {
#if defined(__GLIBC__)
  if (releasePending.exchange(true))
    return;
  releasesQueued.fetch_add(1);
  // Trimming a large heap takes milliseconds and holds each arena's lock
  // meanwhile; a pool thread pays for it.
  QThreadPool::globalInstance()->start([] {
    releasePending.store(false);
    releaseFreedMemory();
  });
#endif
}

int freedMemoryReleasesQueued() { return releasesQueued.load(); }
