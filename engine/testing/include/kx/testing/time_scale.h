// How long a test waits for a condition: the time it names, times one
// factor of the machine's (KESTREL_TEST_TIME_SCALE, 4 when unset), so that
// a loaded two-core machine running the whole suite passes where a quiet
// one does. A bound is only reached when the test fails; a passing wait
// ends as soon as its condition holds.
#pragma once

#include <chrono>
#include <thread>

namespace kx::testing {

double time_scale();

// A bound of `nominal` on this machine.
template <class Rep, class Period>
std::chrono::steady_clock::duration scaled(std::chrono::duration<Rep, Period> nominal) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(nominal * time_scale());
}

// Waits until done() holds or the scaled bound passes, looking every
// millisecond; returns done() at the end.
template <class Done, class Rep, class Period>
bool wait_until(Done&& done, std::chrono::duration<Rep, Period> nominal) {
  const auto deadline = std::chrono::steady_clock::now() + scaled(nominal);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace kx::testing
