/*
 * Puts the limit into the environment, then compares it with what an already loaded libgomp
 * reports, and re-executes the program on a mismatch.
 */
#include "openmp_limit.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

void limitOpenMpThreads(char* argv[]) {
  const char* given = std::getenv("OMP_THREAD_LIMIT");
  if (given && std::strcmp(given, "1") != 0)
    return;
  setenv("OMP_THREAD_LIMIT", "1", 0);
  void* gomp = dlopen("libgomp.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (!gomp)
    return;  // it reads the variable when it loads
  using ThreadLimit = int (*)();
  const auto threadLimit = reinterpret_cast<ThreadLimit>(dlsym(gomp, "omp_get_thread_limit"));
  // Without the symbol the limit counts as held, so no restart follows.
  const bool limited = !threadLimit || threadLimit() == 1;
  dlclose(gomp);
  if (!limited)
    execv("/proc/self/exe", argv);
}
