// JBIG2 data through the entry, with or without globals: the first byte's
// bit 0 says whether globals come first, and the next two bytes give their
// length; its bit 1 declares an image size from its other bits. Errors are
// fine; crashes, undefined behaviour, leaks, rasters that do not match
// their size or outgrow the declared one, and decodes that outrun the work
// budget are not.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>

#include "kx/codecs/jbig2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 3 || size > (1u << 20)) return 0;
  std::span<const uint8_t> data(bytes + 3, size - 3);
  std::optional<std::span<const uint8_t>> globals;
  if ((bytes[0] & 1) != 0) {
    const size_t length = std::min<size_t>(size_t{bytes[1]} << 8 | bytes[2], data.size());
    globals = data.first(length);
    data = data.subspan(length);
  }
  kx::Limits limits;
  limits.pixel_limit = uint64_t{1} << 22;
  limits.alloc_limit = uint64_t{1} << 24;
  kx::DeclaredSize declared;
  if ((bytes[0] & 2) != 0) declared = kx::DeclaredSize{1 + (bytes[0] >> 2) * 8u, 1 + (bytes[0] >> 2) * 4u};
  kx::Result<kx::CodecRaster> r = kx::decode_jbig2(data, globals, limits, nullptr, declared);
  if (!r) return 0;
  const uint64_t expected = uint64_t{(r->width + 7) / 8} * r->height;
  if (r->pixels.size() != expected || r->components != 1 || r->bits_per_component != 1 ||
      uint64_t{r->width} * r->height > limits.pixel_limit || (declared.width != 0 && r->width > declared.width) ||
      (declared.height != 0 && r->height > declared.height)) {
    std::fprintf(stderr, "jbig2_fuzzer: %zu bytes for %ux%u\n", r->pixels.size(), r->width, r->height);
    std::abort();
  }
  unsigned sum = 0;
  for (uint8_t b : r->pixels) sum += b;
  return static_cast<int>(sum & 0);
}
