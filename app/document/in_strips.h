#pragma once
// Work over the rows of a large picture cut into strips, on a few threads
// of its own: an edit's picture holds up to 12 megapixels, made while the
// user waits for the step.

#include <QtGlobal>

#include <algorithm>
#include <thread>
#include <vector>

// Runs work(first, last) over `count` items; below a megapixel on the
// calling thread alone.
template <typename Work>
void inStrips(qsizetype count, qsizetype pixels, Work work) {
  constexpr qsizetype kPixelsForThreads = 1 << 20;
  const int strips = pixels < kPixelsForThreads
                         ? 1
                         : int(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1u, 4u));
  std::vector<std::thread> helpers;
  const qsizetype step = (count + strips - 1) / strips;
  for (int s = 1; s < strips; ++s) {
    const qsizetype first = s * step;
    const qsizetype last = std::min(count, first + step);
    if (first < last)
      helpers.emplace_back([=] { work(first, last); });
  }
  work(0, std::min(count, step));
  for (std::thread& helper : helpers)
    helper.join();
}
