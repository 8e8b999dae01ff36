// The frame without memory: an error is still reported by its code, with a
// short text in place of the message there is no room for, and the process
// goes on. The test program's operator new refuses requests on demand for that.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/frame.h"
#include "kx/testing/heap_hooks.h"

namespace {

thread_local bool t_fail_allocations = false;

bool allow_unless_failing(size_t) { return !t_fail_allocations; }

struct NoMemory {
  NoMemory() {
    kx::testing::set_allocation_gate(allow_unless_failing);
    t_fail_allocations = true;
  }
  ~NoMemory() { t_fail_allocations = false; }
};

const std::string kLongDetail(200, 'x');

TEST(FrameWithoutMemory, ReportedErrorKeepsItsCodeAndAShortText) {
  const kx::Error error = kx::Error::syntax(kLongDetail, 7);
  kx::capi::set_last_error(kLongDetail);
  int code = 0;
  {
    NoMemory none;
    code = kx::capi::report_error(error);
  }
  EXPECT_EQ(code, 2);
  EXPECT_STREQ(kx::capi::last_error(), "out of memory");
}

TEST(FrameWithoutMemory, FailureWhoseTextCannotBeMadeIsStillContained) {
  const std::runtime_error thrown(kLongDetail);
  struct Case {
    const char* name;
    bool throw_standard;
  };
  for (const Case& c : {Case{"standard exception", true}, Case{"other exception", false}}) {
    int status = 0;
    {
      NoMemory none;
      status = kx::capi::status_call([&](kx::capi::Frame&) -> kx::Status {
        if (c.throw_standard) throw thrown;
        throw 42;
      });
    }
    EXPECT_EQ(status, 12) << c.name;
    EXPECT_STREQ(kx::capi::last_error(), "out of memory") << c.name;
  }
  EXPECT_EQ(kx::capi::status_call([](kx::capi::Frame&) -> kx::Status { return kx::ok_status(); }), 0);
  EXPECT_STREQ(kx::capi::last_error(), "");
}

}  // namespace
