#pragma once
// The median of a set of timings; -1 for an empty set.

#include <algorithm>
#include <vector>

inline double median(std::vector<double> values) {
  if (values.empty())
    return -1;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
