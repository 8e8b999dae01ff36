// Reading what `pdfimages -list` prints.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace kx::testing {

// Per image: "width x height colour x-ppi x y-ppi", e.g. "2550x3300 gray 300x300".
inline std::vector<std::string> pdfimages_sizes(const std::string& listing) {
  std::vector<std::string> out;
  std::istringstream lines(listing);
  std::string line;
  // Two header lines: the column names and a rule.
  for (int header = 0; header < 2 && std::getline(lines, line); ++header) {
  }
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string field; fields >> field;) f.push_back(field);
    if (f.size() >= 14) out.push_back(f[3] + "x" + f[4] + " " + f[5] + " " + f[12] + "x" + f[13]);
  }
  return out;
}

}  // namespace kx::testing
