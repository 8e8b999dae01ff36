// OpenMP's thread limit as the program sets it before anything recognises
// text: started without OMP_THREAD_LIMIT, in a process whose Qt libraries
// loaded libgomp before main, the limit in force is 1; a limit the caller
// gave is kept. Run as `openmp_limit_test EXPECTED`.
#include <dlfcn.h>

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "shell/openmp_limit.h"

int main(int argc, char* argv[]) {
  limitOpenMpThreads(argv);
  if (argc < 2)
    return 2;
  // The copy already loaded when there is one; else a fresh load now,
  // which reads the variable as it is.
  void* gomp = dlopen("libgomp.so.1", RTLD_LAZY);
  using ThreadLimit = int (*)();
  const auto threadLimit = gomp ? reinterpret_cast<ThreadLimit>(dlsym(gomp, "omp_get_thread_limit")) : nullptr;
  if (!threadLimit) {
    std::puts("libgomp cannot be loaded");
    return 1;
  }
  const int expected = std::atoi(argv[1]);
  const int limit = threadLimit();
  std::printf("OpenMP thread limit %d (expected %d), Qt %s\n", limit, expected, qVersion());
  return limit == expected ? 0 : 1;
}
