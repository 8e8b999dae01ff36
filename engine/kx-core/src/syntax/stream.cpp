#include <zlib.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "kx/core/object.h"

namespace kx {

namespace {

// zlib format, level 6. Nothing on failure (memory only), in which case the
// caller stores the data unfiltered.
std::optional<std::vector<uint8_t>> deflate_zlib(Bytes data) {
  z_stream z{};
  if (deflateInit(&z, 6) != Z_OK) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(data.size() / 2 + 64);
  uint8_t chunk[32 * 1024];
  size_t fed = 0;
  int rc = Z_OK;
  do {
    if (z.avail_in == 0 && fed < data.size()) {
      // zlib counts in 32-bit units: feed very large data in slices.
      const size_t slice = std::min<size_t>(data.size() - fed, std::numeric_limits<uInt>::max());
      z.next_in = const_cast<Bytef*>(data.data() + fed);
      z.avail_in = static_cast<uInt>(slice);
      fed += slice;
    }
    z.next_out = chunk;
    z.avail_out = sizeof(chunk);
    rc = deflate(&z, fed == data.size() ? Z_FINISH : Z_NO_FLUSH);
    if (rc == Z_STREAM_ERROR) break;
    out.insert(out.end(), chunk, chunk + (sizeof(chunk) - z.avail_out));
  } while (rc != Z_STREAM_END);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

}  // namespace

Object Object::new_stream(Dict dict, Bytes data, bool compress) {
  SharedBytes stored;
  bool deflated = false;
  if (compress && !data.empty()) {
    if (auto packed = deflate_zlib(data)) {
      stored = SharedBytes::adopt(std::move(*packed));
      deflated = true;
    }
  }
  if (deflated) {
    dict.set("Filter", Object::from_name(Name::intern("FlateDecode")));
  } else {
    stored = SharedBytes::copy_of(data);
    dict.remove("Filter");
  }
  dict.remove("DecodeParms");
  dict.set("Length", Object::from_int(static_cast<int64_t>(stored.size())));
  return from_stream(Stream{std::move(dict), std::move(stored)});
}

}  // namespace kx
