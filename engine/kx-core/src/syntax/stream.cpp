#include <zlib.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

#include "deflate_slices.h"
#include "kx/core/object.h"
#include "kx/core/worker_pool.h"

namespace kx {

namespace {

// Data from this size on is deflated in slices on the worker pool: a 12-
// megapixel picture an edit adds takes 350 ms on one thread.
constexpr size_t kSlicedFrom = size_t{4} << 20;
constexpr int kLevel = deflate_slices::kLevel;

// zlib format, level 6, in one pass. Nothing on failure (memory only), in
// which case the caller stores the data unfiltered.
std::optional<std::vector<uint8_t>> deflate_whole(Bytes data) {
  z_stream z{};
  if (deflateInit(&z, kLevel) != Z_OK) return std::nullopt;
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

// The same zlib stream format as deflate_whole, its slices made at once.
std::optional<std::vector<uint8_t>> deflate_sliced(Bytes data) {
  std::vector<uint8_t> out(std::begin(deflate_slices::kZlibHeader), std::end(deflate_slices::kZlibHeader));
  uLong adler = adler32(0, nullptr, 0);
  if (!deflate_slices::append(data, 0, true, out, adler)) return std::nullopt;
  deflate_slices::append_trailer(out, adler);
  return out;
}

std::optional<std::vector<uint8_t>> deflate_zlib(Bytes data) {
  if (data.size() >= kSlicedFrom && worker_thread_count() > 1) return deflate_sliced(data);
  return deflate_whole(data);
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
