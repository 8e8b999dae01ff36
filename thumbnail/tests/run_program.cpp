/*
 * Starts a child with posix_spawn, gathers its output and errors through two pipes in one poll
 * loop, then reaps it and sorts its end into exit, signal or time-out. The child gets this
 * process's environment with the caller's changes merged in. If a pipe or the spawn fails, the
 * result comes back with started still false.
 */
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kx/testing/time_scale.h"

extern char** environ;

namespace kestrel::thumbnail::test {

namespace {

// Starts from this process's variables and applies the changes: with PATH=/bin inherited, {"PATH",
// ""} drops it and {"PATH", "/x"} gives PATH=/x.
std::vector<std::string> merged_environment(const std::map<std::string, std::string>& changes) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const size_t eq = entry.find('=');
    // Splits at the first '=', so a value may contain more of them.
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value.empty()) {
      vars.erase(name);
    } else {
      vars[name] = value;
    }
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
  return out;
}

// The pointers lead into the given strings, which must stay alive and unchanged until the spawn.
// The null at the end marks the end of the list for the child.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

std::string thumb_program() { return KESTREL_THUMB_PROGRAM; }

ProgramRun run_program(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                       std::chrono::milliseconds timeout) {
  ProgramRun run;
  int out_pipe[2], err_pipe[2];
  // Close-on-exec keeps the original pipe ends out of the child; the copies made by dup2 do not
  // inherit the flag and stay open as its output and error.
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return run;
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
  std::vector<std::string> args = argv;
  std::vector<std::string> vars = merged_environment(env);
  std::vector<char*> arg_ptrs = pointers(args);
  std::vector<char*> env_ptrs = pointers(vars);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  // The first argument is used as a path as it stands, without a search through PATH, so argv must
  // not be empty.
  const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, arg_ptrs.data(), env_ptrs.data());
  // The parent's write ends are closed next; while they stayed open, the reads below would never
  // see the end of the output.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (spawned != 0) {
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    return run;
  }
  run.started = true;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open_pipes = 2;
  const auto limit = kx::testing::scaled(timeout);
  // Both pipes are drained together, so a child that writes much to one cannot block on a full
  // pipe while the other is awaited.
  while (open_pipes > 0) {
    const auto left = limit - (std::chrono::steady_clock::now() - start);
    const int wait_ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
    // Less than a whole millisecond left rounds down to 0 and counts as the time-out.
    if (wait_ms <= 0) {
      run.timed_out = true;
      ::kill(pid, SIGKILL);
      break;
    }
    // An interrupted poll is tried again, with the remaining time worked out anew.
    if (::poll(fds, 2, wait_ms) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, a hang-up included: it yields the remaining bytes first and
      // then 0.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the other pipe can go on alone.
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  for (pollfd& p : fds) {
    if (p.fd >= 0) ::close(p.fd);
  }
  int status = 0;
  // The child is reaped after a time-out too, so no zombie is left.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  if (WIFEXITED(status)) {
    // A child that exits just as the time-out strikes still counts as timed out, though its exit
    // code is kept.
    run.exited = !run.timed_out;
    run.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.signal = WTERMSIG(status);
  }
  return run;
}

}  // namespace kestrel::thumbnail::test
