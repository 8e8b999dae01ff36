// random_bytes over getrandom(2). Every key, salt and IV of a save comes
// from here, unbuffered, so that nothing the process keeps can predict them.
#include "kx/core/random.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>

namespace kx {
namespace {

std::ptrdiff_t system_random(void* buf, size_t size) { return getrandom(buf, size, 0); }

thread_local RandomSource t_source = nullptr;

Error source_error(int errnum) { return Error::io("system random source: " + Error::io(errnum).message()); }

}  // namespace

Status random_bytes(std::span<uint8_t> out) {
  const RandomSource source = t_source != nullptr ? t_source : system_random;
  size_t done = 0;
  // getrandom may deliver fewer bytes than asked (large requests, signals).
  while (done < out.size()) {
    errno = 0;
    const std::ptrdiff_t n = source(out.data() + done, out.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return source_error(errno);
    }
    if (n == 0) return Error::io("system random source returned no data");
    done += std::min(static_cast<size_t>(n), out.size() - done);
  }
  return ok_status();
}

Result<std::string> random_bytes(size_t n) {
  std::string out(n, '\0');
  KX_TRY(random_bytes(std::span<uint8_t>(reinterpret_cast<uint8_t*>(out.data()), out.size())));
  return out;
}

ScopedRandomSource::ScopedRandomSource(RandomSource source) : previous_(t_source) { t_source = source; }

ScopedRandomSource::~ScopedRandomSource() { t_source = previous_; }

}  // namespace kx
