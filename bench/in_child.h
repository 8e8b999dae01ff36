// Work run in a forked child process restricted to some processors, as a
// fresh program would run it: pools and lanes sized for that count, its
// resident peak its own.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "first_cpus.h"

namespace kx_bench {

// `work` in a child on `cpus` processors (0: all), its record sent back
// through a pipe; a default record when the child failed. The parent must
// not have started the engine's pools, so no pool thread is lost across the
// fork.
template <class Record>
Record in_child(int cpus, const std::function<Record()>& work) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    restrict_to_first_cpus(cpus);
    const Record record = work();
    if (write(fds[1], &record, sizeof record) != static_cast<ssize_t>(sizeof record)) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  Record record;
  if (pid < 0 || read(fds[0], &record, sizeof record) != static_cast<ssize_t>(sizeof record)) record = {};
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return record;
}

}  // namespace kx_bench
