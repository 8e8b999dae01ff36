// Decompression bombs made at test or benchmark time: zlib data of a few
// leading bytes followed by many zero bytes, compressed piece by piece so
// that the zeros never exist in memory as a whole.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace kx::testing {

inline std::string deflate_then_zeros(const std::string& head, uint64_t zeros) {
  z_stream z{};
  // Run-length matching finds the same longest matches as the full search, at a fraction of the time.
  deflateInit2(&z, 9, Z_DEFLATED, 15, 8, Z_RLE);
  static const std::string block(1 << 20, '\0');
  std::string out;
  char chunk[1 << 16];
  auto feed = [&](const std::string& data, size_t n, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(n);
    int rc;
    do {
      z.next_out = reinterpret_cast<Bytef*>(chunk);
      z.avail_out = sizeof(chunk);
      rc = ::deflate(&z, flush);
      out.append(chunk, sizeof(chunk) - z.avail_out);
    } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  };
  feed(head, head.size(), zeros == 0 ? Z_FINISH : Z_NO_FLUSH);
  for (uint64_t left = zeros; left > 0;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left, block.size()));
    left -= n;
    feed(block, n, left == 0 ? Z_FINISH : Z_NO_FLUSH);
  }
  deflateEnd(&z);
  return out;
}

}  // namespace kx::testing
