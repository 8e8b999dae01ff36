// OpenMP's thread limit as the program sets it before anything recognises
// text: started without OMP_THREAD_LIMIT, in a process whose Qt libraries
// loaded libgomp before main, the limit in force is 1; a limit the caller
// gave is kept. Run as `openmp_limit_test EXPECTED once|restarted`: "once"
// when the program's getenv is linked in, so libgomp started limited and
// nothing restarts; "restarted" for a program without it, which starts
// itself again.
#include <dlfcn.h>

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/openmp_limit.h"

int main(int argc, char* argv[]) {
  // Set by the first start, so a restart finds it.
  const bool restarted = std::getenv("OPENMP_LIMIT_TEST_STARTED") != nullptr;
  setenv("OPENMP_LIMIT_TEST_STARTED", "1", 1);
  limitOpenMpThreads(argv);
  if (argc < 3)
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
  const bool expectRestart = std::strcmp(argv[2], "restarted") == 0;
  const int limit = threadLimit();
  const char* variable = std::getenv("OMP_THREAD_LIMIT");
  std::printf("OpenMP thread limit %d (expected %d), %s (expected %s), OMP_THREAD_LIMIT=%s, Qt %s\n", limit,
              expected, restarted ? "restarted" : "once", argv[2], variable ? variable : "(unset)", qVersion());
  return limit == expected && restarted == expectRestart && variable && std::atoi(variable) == expected ? 0 : 1;
}
