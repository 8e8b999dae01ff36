// Fax data through the CCITT entry with parameters taken from the first
// four bytes: K, the flags, Columns and Rows, and (top bit of the second
// byte) a declared image size smaller than them. Errors are fine; crashes,
// undefined behaviour, leaks and rasters that do not match their size or
// outgrow the declared one are not.
#include <cstdio>
#include <cstdlib>

#include "kx/codecs/ccitt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 4 || size > (1u << 20)) return 0;
  kx::CcittParams params;
  const uint8_t flags = bytes[0];
  params.k = (flags & 3) == 0 ? -1 : (flags & 3) == 1 ? 0 : 1 + (flags >> 6);
  params.end_of_line = (flags & 4) != 0;
  params.encoded_byte_align = (flags & 8) != 0;
  params.black_is_1 = (flags & 16) != 0;
  params.columns = 1 + ((uint32_t{bytes[1]} << 8 | bytes[2]) & 0x1FFF);
  params.rows = (flags & 32) != 0 ? bytes[3] : 0;
  if ((bytes[1] & 0x80) != 0) params.declared = kx::DeclaredSize{1 + params.columns / 4, 1 + bytes[3] / 4u};
  kx::Limits limits;
  limits.pixel_limit = uint64_t{1} << 22;
  limits.alloc_limit = uint64_t{1} << 24;
  kx::Result<kx::CodecRaster> r = kx::decode_ccitt({bytes + 4, size - 4}, params, limits);
  if (!r) return 0;
  const uint64_t expected = uint64_t{(r->width + 7) / 8} * r->height;
  const kx::DeclaredSize& d = params.declared;
  if (r->width != d.cap_width(params.columns) || r->pixels.size() != expected ||
      (params.rows != 0 && r->height != d.cap_height(params.rows)) || (d.height != 0 && r->height > d.height)) {
    std::fprintf(stderr, "ccitt_fuzzer: %zu bytes for %ux%u\n", r->pixels.size(), r->width, r->height);
    std::abort();
  }
  unsigned sum = 0;
  for (uint8_t b : r->pixels) sum += b;
  return static_cast<int>(sum & 0);
}
