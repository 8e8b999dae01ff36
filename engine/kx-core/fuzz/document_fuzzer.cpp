// Whole-file open and the loading of every object, resolving each once.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "kx/core/source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  kx::Limits limits;
  limits.byte_limit = 16u << 20;
  limits.count_limit = 1u << 16;
  auto src = kx::Source::open(kx::FileData::from_bytes({data, size}), "", limits, true);
  // A refused file is an ordinary outcome here, as are failed loads below, whose results are
  // dropped.
  if (!src.ok()) return 0;
  const kx::Source& s = **src;
  // The cap bounds the loop however high the object numbers of a small input go.
  const uint32_t last = std::min<uint32_t>(s.max_object_number(), 20000);
  for (uint32_t n = 0; n <= last; ++n) {
    auto obj = s.load_object(n);
    if (obj.ok()) (void)s.resolve(*obj);
    (void)s.object_dict(n);
  }
  (void)s.catalog();
  return 0;
}
