// A cap on the size of files this process writes, to make a write fail
// part way through a file as a full disk would.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>

namespace kx::testing {

// While alive, a write that would take any file of this process past
// `bytes` fails with EFBIG (SIGXFSZ is ignored meanwhile). Process-wide:
// only for tests that write no other files at the time.
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = old_;
    capped.rlim_cur = std::min(bytes, old_.rlim_max);
    ::setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~FileSizeCap() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }
  FileSizeCap(const FileSizeCap&) = delete;
  FileSizeCap& operator=(const FileSizeCap&) = delete;

 private:
  rlimit old_{};
  sighandler_t old_handler_ = SIG_DFL;
};

}  // namespace kx::testing
