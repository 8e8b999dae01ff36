/*
 * Runs the current gtest test again in a fresh process of the same executable. The first call
 * spawns the program with a filter for this one test and an environment variable naming it, waits,
 * and turns a bad exit into a failure. The same call in the child finds its own name in that
 * variable and returns true, so a test body should go on only when the result is true.
 */
#include "kx/testing/own_process.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace kx::testing {
namespace {

constexpr const char* kMarker = "KX_OWN_PROCESS_TEST";

std::string current_test() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

std::string own_program() {
  char path[PATH_MAX] = {};
  // readlink writes no terminator, so the returned length bounds the string.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

bool starts_with(const char* entry, const char* name) {
  const size_t length = std::strlen(name);
  // The '=' check keeps a longer variable name with the same beginning from matching.
  return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

}  // namespace

bool in_own_process() {
  const std::string test = current_test();
  const char* marked = std::getenv(kMarker);
  if (marked && test == marked) return true;
  const std::string program = own_program();
  if (test.empty() || program.empty()) {
    ADD_FAILURE() << "in_own_process: no current test or no program path";
    return false;
  }
  // The run's shard would leave the test out of the child's run.
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) {
    if (starts_with(*entry, "GTEST_TOTAL_SHARDS") || starts_with(*entry, "GTEST_SHARD_INDEX") ||
        starts_with(*entry, kMarker))
      continue;
    entries.emplace_back(*entry);
  }
  entries.push_back(std::string(kMarker) + "=" + test);
  std::vector<char*> env;
  // These pointers refer into entries, which must stay unchanged until the spawn.
  for (std::string& entry : entries) env.push_back(entry.data());
  env.push_back(nullptr);
  std::string filter = "--gtest_filter=" + test;
  std::string name = program;
  char* argv[] = {name.data(), filter.data(), nullptr};
  pid_t child = 0;
  if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, env.data()) != 0) {
    ADD_FAILURE() << "in_own_process: could not start " << program;
    return false;
  }
  int status = 0;
  // A signal can interrupt the wait, which then has to be taken up again.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << test << " failed in a process of its own: run " << kMarker << "=" << test << " " << program << " "
      << filter;
  return false;
}

}  // namespace kx::testing
