#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

#include "kx/core/object.h"
#include "kx/core/worker_pool.h"

namespace kx {

namespace {

// Data from this size on is deflated in slices on the worker pool: a 12-
// megapixel picture an edit adds takes 350 ms on one thread. At most a few
// pool threads help, so a long save leaves the other cores to the window.
constexpr size_t kSlicedFrom = size_t{4} << 20;
constexpr size_t kSliceHelpers = 3;
constexpr size_t kSlice = size_t{1} << 20;
constexpr size_t kWindow = size_t{32} << 10;
constexpr int kLevel = 6;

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

// One slice of a sliced stream as raw deflate: primed with the 32 KiB
// before it, so matches reach back across the cut as in one pass, and
// ended on a byte boundary (a sync flush) unless it is the last.
bool deflate_slice(Bytes data, size_t begin, size_t end, std::vector<uint8_t>& out, uLong& adler) {
  z_stream z{};
  if (deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  bool ok = true;
  if (begin > 0) {
    const size_t window = std::min(begin, kWindow);
    ok = deflateSetDictionary(&z, data.data() + begin - window, static_cast<uInt>(window)) == Z_OK;
  }
  const bool last = end == data.size();
  if (ok) {
    const auto length = static_cast<uLong>(end - begin);
    // The bound of one pass plus the sync flush's empty stored block.
    out.resize(deflateBound(&z, length) + 16);
    z.next_in = const_cast<Bytef*>(data.data() + begin);
    z.avail_in = static_cast<uInt>(length);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    ok = last ? rc == Z_STREAM_END : rc == Z_OK && z.avail_in == 0 && z.avail_out > 0;
    out.resize(out.size() - z.avail_out);
    adler = adler32(adler32(0, nullptr, 0), data.data() + begin, static_cast<uInt>(length));
  }
  deflateEnd(&z);
  return ok;
}

// The same zlib stream format as deflate_whole, its slices made at once.
std::optional<std::vector<uint8_t>> deflate_sliced(Bytes data) {
  const size_t count = (data.size() + kSlice - 1) / kSlice;
  std::vector<std::vector<uint8_t>> slices(count);
  std::vector<uLong> adlers(count, 0);
  std::atomic<bool> failed{false};
  parallel_for_helped(count, kSliceHelpers, [&](size_t i) {
    const size_t begin = i * kSlice;
    const size_t end = std::min(data.size(), begin + kSlice);
    if (!deflate_slice(data, begin, end, slices[i], adlers[i])) failed.store(true);
  });
  if (failed.load()) return std::nullopt;
  size_t total = 6;
  for (const auto& slice : slices) total += slice.size();
  std::vector<uint8_t> out;
  out.reserve(total);
  // The header of a level-6 zlib stream with a 32 KiB window.
  out.push_back(0x78);
  out.push_back(0x9C);
  uLong adler = adler32(0, nullptr, 0);
  for (size_t i = 0; i < count; ++i) {
    out.insert(out.end(), slices[i].begin(), slices[i].end());
    const size_t length = std::min(data.size() - i * kSlice, kSlice);
    adler = adler32_combine(adler, adlers[i], static_cast<z_off_t>(length));
  }
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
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
