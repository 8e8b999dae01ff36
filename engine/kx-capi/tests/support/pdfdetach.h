// pdfdetach's listing, read for the attachment tests.
#pragma once

#include <string>
#include <vector>

#include "kx/testing/tools.h"

namespace kx::capi_test {

// The names `pdfdetach <options> -list <path>` prints, in its order; empty
// when it fails.
inline std::vector<std::string> pdfdetach_names(const std::string& path,
                                                const std::vector<std::string>& options = {}) {
  std::vector<std::string> argv = {"pdfdetach"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), {"-list", path});
  std::vector<std::string> out;
  const auto run = kx::testing::run_tool(argv);
  if (!run || run->exit_code != 0) return out;
  size_t at = run->out.find('\n');
  while (at != std::string::npos && at + 1 < run->out.size()) {
    const size_t end = run->out.find('\n', at + 1);
    const std::string line = run->out.substr(at + 1, end - at - 1);
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) out.push_back(line.substr(colon + 2));
    at = end;
  }
  return out;
}

}  // namespace kx::capi_test
