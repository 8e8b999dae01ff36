// The Python that has fontTools, which the font tests read subsets with.
#pragma once

#include <optional>
#include <string>

#include "kx/testing/tools.h"

namespace kx {

inline std::optional<std::string> fonttools_python() {
  for (const char* python : {"python3", "/usr/bin/python3"}) {
    const std::optional<testing::ToolOutput> probe = testing::run_tool({python, "-c", "import fontTools"});
    if (probe && probe->exit_code == 0) return python;
  }
  return std::nullopt;
}

}  // namespace kx
