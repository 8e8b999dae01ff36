// Data deflated with zlib (FlateDecode stream data) for tests and
// benchmarks that write their own files.
#pragma once

#include <zlib.h>

#include <string>
#include <string_view>

namespace kx::testing {

inline std::string zlib_deflate(std::string_view data, int level = 6) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), level);
  out.resize(size);
  return out;
}

}  // namespace kx::testing
