// The command line of the benchmarks that run over corpus files:
// [--runs N] [FILE...], N at least 1 (default 5).
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kx_bench {

struct RunsAndFiles {
  int runs = 5;
  std::vector<std::string> files;
};

inline RunsAndFiles runs_and_files(int argc, char** argv) {
  RunsAndFiles args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      args.runs = std::max(1, std::atoi(argv[++i]));
    } else {
      args.files.push_back(argv[i]);
    }
  }
  return args;
}

}  // namespace kx_bench
