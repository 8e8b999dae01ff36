// Tables of calls the C interface must refuse, each checked for what it
// returns and the exact last error it leaves.
#pragma once

#include <gtest/gtest.h>
#include <kxengine.h>

#include <functional>
#include <string>
#include <vector>

namespace kx::capi_test {

struct Refusal {
  std::string what;
  // Runs the call; returns its status (or minus a code, a count, 0 or 1
  // for a handle, ...) widened to long long.
  std::function<long long()> call;
  long long result;
  std::string error;  // the exact text of kx_last_error() afterwards
};

// Runs the calls in order (a call sees what the ones before it left).
inline void expect_refusals(const std::vector<Refusal>& cases) {
  for (const Refusal& c : cases) {
    EXPECT_EQ(c.call(), c.result) << c.what;
    EXPECT_EQ(std::string(kx_last_error()), c.error) << c.what;
  }
}

}  // namespace kx::capi_test
