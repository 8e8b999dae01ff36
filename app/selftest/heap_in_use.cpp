/*
 * Takes the live byte count from the allocator the build uses and shifts it down by 20 bits, so
 * 3.9 MiB reads as 3.
 */
#include "heap_in_use.h"

#include <cstddef>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// g++'s headers lack the sanitizer's allocator interface.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

qint64 heapInUseMB() {
#if defined(__SANITIZE_ADDRESS__)
  const qint64 bytes = qint64(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 info = mallinfo2();
  const qint64 bytes = qint64(info.uordblks) + qint64(info.hblkhd);
#endif
  return bytes >> 20;
}
