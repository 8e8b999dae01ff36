/*
 * Fills bytes with SSE2 streaming stores, which bypass the cache, or with plain memset where SSE2
 * is not available.
 */
#include "streamed_rows.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kx {

#if defined(__SSE2__)

namespace {

// Bytes up to dst's next 16-byte boundary (at most n).
size_t head_bytes(const uint8_t* dst, size_t n) {
  // An address ending in 5 gives 11; an aligned one gives 16 & 15 = 0.
  const size_t to_boundary = (16 - (reinterpret_cast<uintptr_t>(dst) & 15)) & 15;
  return to_boundary < n ? to_boundary : n;
}

}  // namespace

void stream_fill(uint8_t* dst, size_t n, uint8_t value) {
  const size_t head = head_bytes(dst, n);
  std::memset(dst, value, head);
  size_t i = head;
  const __m128i v = _mm_set1_epi8(static_cast<char>(value));
  // The streaming store requires a 16-byte aligned address, hence the head.
  for (; i + 16 <= n; i += 16) _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), v);
  std::memset(dst + i, value, n - i);
}

// Streaming stores are weakly ordered: fence before telling another thread the bytes are ready.
void stream_fence() { _mm_sfence(); }

#else

void stream_fill(uint8_t* dst, size_t n, uint8_t value) { std::memset(dst, value, n); }
void stream_fence() {}

#endif

}  // namespace kx
