// How close recognised text is to a reference, for recognition tests.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace kx::testing {

// The text with each run of white space made one space, none at the ends.
inline std::string squeezed(const std::string& text) {
  std::string out;
  bool space = false;
  for (const char c : text) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r' || c == '\v') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// 1 - (characters inserted, deleted or replaced to turn `reference` into
// `read`) / the reference's length, over bytes.
inline double character_accuracy(const std::string& reference, const std::string& read) {
  std::vector<size_t> row(read.size() + 1);
  for (size_t j = 0; j <= read.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= reference.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= read.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (reference[i - 1] == read[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return 1.0 - static_cast<double>(row[read.size()]) / static_cast<double>(reference.size());
}

}  // namespace kx::testing
