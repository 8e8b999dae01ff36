// Test-only access to the JBIG2 streams inside corpus PDFs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kx/testing/tools.h"

namespace kx::jbig2::test {

// The raw bytes of object `object` of a PDF (through qpdf, which decrypts),
// or nullopt without qpdf.
inline std::optional<std::vector<uint8_t>> corpus_stream(const std::string& pdf, int object,
                                                          const std::string& password = "") {
  std::vector<std::string> argv{"timeout", "60", "qpdf"};
  if (!password.empty()) argv.push_back("--password=" + password);
  argv.push_back("--show-object=" + std::to_string(object));
  argv.push_back("--raw-stream-data");
  argv.push_back(pdf);
  const std::optional<kx::testing::ToolOutput> run = kx::testing::run_tool(argv);
  if (!run || run->exit_code != 0) return std::nullopt;
  return std::vector<uint8_t>(run->out.begin(), run->out.end());
}

}  // namespace kx::jbig2::test
