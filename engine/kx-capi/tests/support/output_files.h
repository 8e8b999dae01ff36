// For the tests of files the engine writes: the names a folder holds, and
// the cap on file sizes that makes a write fail part way.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kx/testing/file_size_cap.h"

namespace kx::capi_test {

using kx::testing::FileSizeCap;

// The names in the folder, sorted.
inline std::vector<std::string> folder_names(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kx::capi_test
