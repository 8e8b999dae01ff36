// JPEG streams through the DCT entry at full size and at the reductions:
// errors are fine; crashes, undefined behaviour, leaks and buffers that do
// not match their size are not. The first byte picks the parameters.
#include <cstdio>
#include <cstdlib>

#include "kx/codecs/dct.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 2 || size > (1u << 20)) return 0;
  kx::DctParams params;
  params.limits.pixel_limit = uint64_t{1} << 22;
  params.limits.alloc_limit = uint64_t{1} << 26;
  params.reduction = bytes[0] & 3;
  params.color_transform = (bytes[0] >> 2) % 3;
  params.keep_adobe_cmyk = (bytes[0] & 0x10) != 0;
  kx::Result<kx::CodecRaster> r = kx::decode_dct({bytes + 1, size - 1}, params);
  if (!r) return 0;
  const uint64_t expected = uint64_t{r->width} * r->height * r->components;
  if (r->pixels.size() != expected) {
    std::fprintf(stderr, "dct_fuzzer: %zu bytes for %ux%ux%u\n", r->pixels.size(), r->width, r->height,
                 r->components);
    std::abort();
  }
  // Touch every byte, so that uninitialised output shows under sanitizers.
  unsigned sum = 0;
  for (uint8_t b : r->pixels) sum += b;
  return static_cast<int>(sum & 0);
}
