// The frame without memory: an error is still reported by its code, with a
// short text in place of the message there is no room for, and the process
// goes on. This program's operator new fails on demand for that.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "common/frame.h"

namespace {

thread_local bool t_fail_allocations = false;

void* allocate(size_t n) {
  if (t_fail_allocations) return nullptr;
  return std::malloc(n == 0 ? 1 : n);
}

// Out of line, so that the compiler does not pair an inlined `new` with free().
[[gnu::noinline]] void release(void* p) { std::free(p); }

}  // namespace

void* operator new(size_t n) {
  if (void* p = allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) {
  if (void* p = allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

namespace {

struct NoMemory {
  NoMemory() { t_fail_allocations = true; }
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
