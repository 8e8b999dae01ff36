/*
 * Condenses a series of frame times into one printed line, or none when the series is empty.
 */
#include "frames.h"

#include <algorithm>
#include <cstdio>

#include "median.h"

void reportFrames(const char* what, std::vector<double> ms) {
  if (ms.empty())
    return;
  const double largest = *std::max_element(ms.begin(), ms.end());
  // A frame exactly on budget is not counted.
  const long over = std::count_if(ms.begin(), ms.end(), [](double v) { return v > kFrameBudgetMs; });
  std::printf("  %-32s frames %4zu  median %7.2f ms  max %7.2f ms  over 16.7 ms: %ld\n", what, ms.size(),
              median(ms), largest, over);
}
