// JPEG 2000 data through the JPX entry (OpenJPEG, its tile loop and the
// libavcodec fallback) and through the second back end alone: errors are
// fine; crashes, undefined behaviour, leaks and buffers that do not match
// their size are not. The first byte picks the parameters.
#include <cstdio>
#include <cstdlib>

#include "../src/jpx/second_backend.h"
#include "kx/codecs/jpx.h"

namespace {

void check(const kx::Result<kx::JpxImage>& r) {
  if (!r) return;
  const uint64_t pixels = uint64_t{r->width} * r->height;
  if (r->pixels.size() != pixels * r->components || (r->alpha && r->alpha->size() != pixels)) {
    std::fprintf(stderr, "jpx_fuzzer: %zu bytes for %ux%ux%u\n", r->pixels.size(), r->width, r->height,
                 r->components);
    std::abort();
  }
  // Touch every byte, so that uninitialised output shows under sanitizers.
  unsigned sum = 0;
  for (uint8_t b : r->pixels) sum += b;
  if (r->alpha) {
    for (uint8_t b : *r->alpha) sum += b;
  }
  if (sum == 1u << 31) std::fputc(0, stderr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 2 || size > (1u << 20)) return 0;
  kx::JpxParams params;
  params.limits.pixel_limit = uint64_t{1} << 22;
  params.limits.alloc_limit = uint64_t{1} << 26;
  params.reduction = bytes[0] & 3;
  params.smask_in_data = (bytes[0] & 4) != 0;
  if ((bytes[0] & 8) != 0) params.declared_size = std::pair{16u, 16u};
  const std::span<const uint8_t> data(bytes + 1, size - 1);
  check(kx::decode_jpx(data, params));
  if ((bytes[0] & 0x10) != 0) check(kx::jpx::decode_jpx_second_with_retry(data, params));
  return 0;
}
