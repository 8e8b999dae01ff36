// Runs a program as a file browser runs a thumbnailer: no shell, its own
// environment changes, output and error captured, killed after a time-out.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace kestrel::thumbnail::test {

struct ProgramRun {
  bool started = false;
  bool exited = false;     // ended by exit (not by a signal or the time-out)
  int exit_code = -1;
  int signal = 0;          // the signal that ended it, if any
  bool timed_out = false;
  std::string out;
  std::string err;
  std::chrono::milliseconds elapsed{0};
};

// `env` entries replace or add variables; an empty value removes one. The
// time-out is scaled for the machine (kx/testing/time_scale.h).
ProgramRun run_program(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
                       std::chrono::milliseconds timeout = std::chrono::seconds(60));

// The built KestrelThumb.
std::string thumb_program();

}  // namespace kestrel::thumbnail::test
