// Test-only writer of JBIG2 segments in the embedded form: headers with
// short or long referred-to lists and page fields, and the data of page
// information, end of stripe and region segments.
#pragma once

#include <cstdint>
#include <vector>

namespace kx::jbig2::testing {

using Bytes = std::vector<uint8_t>;

inline void put32(Bytes& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}
inline void put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

struct SegmentFields {
  uint32_t number = 0;
  uint8_t type = 0;
  uint32_t page = 1;
  std::vector<uint32_t> referred;
  Bytes data;
  bool unknown_length = false;
  bool long_page = false;
};

// The header (short referred-to form up to 4 numbers, long form above) and
// the data.
inline Bytes segment(const SegmentFields& s) {
  Bytes out;
  put32(out, s.number);
  out.push_back(static_cast<uint8_t>(s.type | (s.long_page ? 0x40 : 0)));
  const size_t count = s.referred.size();
  if (count <= 4) {
    out.push_back(static_cast<uint8_t>(count << 5));
  } else {
    put32(out, 0xE0000000u | static_cast<uint32_t>(count));
    for (size_t i = 0; i < (count + 8) / 8; ++i) out.push_back(0);
  }
  const unsigned size = s.number <= 256 ? 1 : s.number <= 65536 ? 2 : 4;
  for (uint32_t r : s.referred) {
    for (int k = static_cast<int>(size) - 1; k >= 0; --k) out.push_back(static_cast<uint8_t>(r >> (8 * k)));
  }
  if (s.long_page) {
    put32(out, s.page);
  } else {
    out.push_back(static_cast<uint8_t>(s.page));
  }
  put32(out, s.unknown_length ? 0xFFFFFFFF : static_cast<uint32_t>(s.data.size()));
  out.insert(out.end(), s.data.begin(), s.data.end());
  return out;
}

inline Bytes page_info(uint32_t width, uint32_t height, bool default_pixel = false) {
  Bytes d;
  put32(d, width);
  put32(d, height);
  put32(d, 0);
  put32(d, 0);
  d.push_back(default_pixel ? 4 : 0);
  put16(d, 0);
  return d;
}

inline Bytes region_info(uint32_t width, uint32_t height, uint32_t x, uint32_t y, uint8_t op) {
  Bytes d;
  put32(d, width);
  put32(d, height);
  put32(d, x);
  put32(d, y);
  d.push_back(op);
  return d;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace kx::jbig2::testing
