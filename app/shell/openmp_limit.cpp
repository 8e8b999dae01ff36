#include "openmp_limit.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

void limitOpenMpThreads(char* argv[]) {
  if (std::getenv("OMP_THREAD_LIMIT"))
    return;
  setenv("OMP_THREAD_LIMIT", "1", 1);
  // Loaded already: its limit was read without the variable.
  void* gomp = dlopen("libgomp.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (!gomp)
    return;
  dlclose(gomp);
  execv("/proc/self/exe", argv);
}
