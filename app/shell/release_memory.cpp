#include "release_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void releaseFreedMemory() {
#if defined(__GLIBC__)
  // glibc keeps freed heap pages mapped until asked.
  malloc_trim(0);
#endif
}
