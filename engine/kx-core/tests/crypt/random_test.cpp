// random_bytes: whole buffers from the system source, and the read loop
// against a scripted source that is interrupted, short or failing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "kx/core/random.h"

namespace kx {
namespace {

TEST(RandomBytes, FillsBuffersOfEverySizeWithFreshBytes) {
  for (size_t n : {size_t{0}, size_t{1}, size_t{16}, size_t{257}, size_t{1} << 20}) {
    const Result<std::string> a = random_bytes(n);
    const Result<std::string> b = random_bytes(n);
    ASSERT_TRUE(a.ok() && b.ok()) << n;
    EXPECT_EQ(a->size(), n);
    if (n >= 16) {
      EXPECT_NE(*a, *b) << "two draws of " << n << " bytes are equal";
    }
  }
  // A large draw uses every byte value (a buffer left partly unwritten would not).
  const Result<std::string> big = random_bytes(size_t{1} << 16);
  ASSERT_TRUE(big.ok());
  EXPECT_EQ(std::set<char>(big->begin(), big->end()).size(), 256u);
  EXPECT_NE(big->substr(big->size() - 64), std::string(64, '\0'));
}

// One step of a scripted source: give `count` bytes, or fail with `errnum`.
struct Step {
  std::ptrdiff_t count;
  int errnum;
};

struct Script {
  std::vector<Step> steps;
  size_t next = 0;
  uint8_t counter = 0;  // bytes handed out are 1, 2, 3, ...
  size_t calls = 0;
};

thread_local Script t_script;

std::ptrdiff_t scripted_source(void* buf, size_t size) {
  ++t_script.calls;
  if (t_script.next >= t_script.steps.size()) {
    errno = EIO;
    return -1;
  }
  const Step step = t_script.steps[t_script.next++];
  if (step.count < 0) {
    errno = step.errnum;
    return -1;
  }
  const size_t n = std::min(static_cast<size_t>(step.count), size);
  auto* out = static_cast<uint8_t*>(buf);
  for (size_t k = 0; k < n; ++k) out[k] = ++t_script.counter;
  return step.count;
}

TEST(RandomBytes, ReadLoopRetriesInterruptionsAndShortReadsAndReportsFailures) {
  struct Case {
    const char* name;
    size_t size;
    std::vector<Step> steps;
    bool ok;
    std::string message;  // of the error
  };
  const Case cases[] = {
      {"one read", 8, {{8, 0}}, true, ""},
      {"short reads are continued", 8, {{3, 0}, {1, 0}, {4, 0}}, true, ""},
      {"interrupted reads are retried", 8, {{-1, EINTR}, {5, 0}, {-1, EINTR}, {3, 0}}, true, ""},
      {"a failure ends the read", 8, {{4, 0}, {-1, ENOSYS}}, false, "system random source: Function not implemented"},
      {"no data is a failure", 8, {{0, 0}}, false, "system random source returned no data"},
      {"an empty buffer reads nothing", 0, {}, true, ""},
  };
  for (const Case& c : cases) {
    t_script = Script{c.steps};
    ScopedRandomSource scoped(scripted_source);
    std::vector<uint8_t> out(c.size, 0);
    const Status status = random_bytes(out);
    ASSERT_EQ(status.ok(), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_EQ(status.error().kind(), ErrorKind::Io) << c.name;
      EXPECT_EQ(status.error().message(), c.message) << c.name;
      continue;
    }
    // Every byte written once, in order, and the script used up.
    for (size_t k = 0; k < out.size(); ++k) EXPECT_EQ(out[k], k + 1) << c.name << " byte " << k;
    EXPECT_EQ(t_script.next, c.steps.size()) << c.name;
  }
}

TEST(RandomBytes, ScopedSourceAppliesToItsThreadOnlyAndEnds) {
  t_script = Script{};  // every call fails
  {
    ScopedRandomSource scoped(scripted_source);
    EXPECT_FALSE(random_bytes(4).ok());
    bool other_thread_ok = false;
    std::thread([&] { other_thread_ok = random_bytes(4).ok(); }).join();
    EXPECT_TRUE(other_thread_ok);
  }
  const size_t calls = t_script.calls;
  EXPECT_TRUE(random_bytes(4).ok());
  EXPECT_EQ(t_script.calls, calls);
}

}  // namespace
}  // namespace kx
