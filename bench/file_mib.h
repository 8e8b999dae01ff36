// A file's size in MiB, for benchmarks that show output sizes; 0 when the
// file cannot be read.
#pragma once

#include <filesystem>
#include <string>

namespace kx_bench {

inline double file_mib(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<double>(size) / (1 << 20);
}

}  // namespace kx_bench
