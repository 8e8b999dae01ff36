// Random bytes for encryption keys, salts and initialisation vectors, read
// straight from the operating system's cryptographic random source.
//
// Safe to call from any number of threads; nothing is buffered or cached,
// so a forked process never repeats its parent's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "kx/result.h"

namespace kx {

// Fills `out` with random bytes. Errors: I/O when the random source fails
// (the bytes of `out` are then unspecified).
Status random_bytes(std::span<uint8_t> out);

// n random bytes as a byte string.
Result<std::string> random_bytes(size_t n);

// The call behind random_bytes: writes up to `size` bytes to `buf` and
// returns the count written, or -1 with errno set (the contract of
// getrandom(2), which is the default).
using RandomSource = std::ptrdiff_t (*)(void* buf, size_t size);

// Replaces the random source of the calling thread while it lives, so that
// tests can make the source fail or hand out bytes in pieces.
class ScopedRandomSource {
 public:
  explicit ScopedRandomSource(RandomSource source);
  ~ScopedRandomSource();
  ScopedRandomSource(const ScopedRandomSource&) = delete;
  ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

 private:
  RandomSource previous_;
};

}  // namespace kx
