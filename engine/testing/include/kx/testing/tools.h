// Runs the independent PDF tools (qpdf, pdfinfo, ...) that tests compare against.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kx::testing {

struct ToolOutput {
  int exit_code = -1;
  std::string out;  // standard output
};

// Runs `argv` directly (no shell), capturing standard output; standard error is discarded.
// Returns nullopt when the program cannot be started.
std::optional<ToolOutput> run_tool(const std::vector<std::string>& argv);

// True when `program` is on PATH.
bool have_tool(const std::string& program);

}  // namespace kx::testing
