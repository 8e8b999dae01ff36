// Small helpers shared by the filter tests: byte literals, deterministic
// sample data and zlib compression of test inputs.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "kx/testing/lzw_encode.h"

namespace kx::filter_test {

using ByteVec = std::vector<uint8_t>;

inline ByteVec bytes(std::string_view text) { return ByteVec(text.begin(), text.end()); }

// "2D 41 ff" -> {0x2D, 0x41, 0xFF}; spaces are ignored.
inline ByteVec hex(std::string_view text) {
  ByteVec out;
  int high = -1;
  for (char c : text) {
    int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  return out;
}

// Text-like, compressible but not trivial bytes (a fixed pseudo-random walk over a small alphabet).
inline ByteVec sample_text(size_t n, uint32_t seed = 1) {
  static const char kAlphabet[] = "  eeettaaoinshrdlu\nBT ET Tf Tj 0123456789.q Q cm re f";
  ByteVec out(n);
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    out[i] = static_cast<uint8_t>(kAlphabet[x % (sizeof(kAlphabet) - 1)]);
  }
  return out;
}

// Bytes with no structure at all.
inline ByteVec sample_noise(size_t n, uint32_t seed = 7) {
  ByteVec out(n);
  uint32_t x = seed * 2246822519u + 3;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    out[i] = static_cast<uint8_t>(x >> 24);
  }
  return out;
}

// Deflate with a zlib wrapper (window_bits 15) or raw (window_bits -15).
inline ByteVec deflate_bytes(const ByteVec& data, int window_bits = 15, int level = 6) {
  z_stream zs{};
  deflateInit2(&zs, level, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
  ByteVec out(deflateBound(&zs, static_cast<uLong>(data.size())) + 16);
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

inline ByteVec concat(ByteVec a, const ByteVec& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using testing::LzwEncodeOptions;
using testing::lzw_encode;
using testing::pack_codes;

// --- forward filters, written from the PNG and TIFF definitions, to make test data ---

inline uint8_t png_paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Rows of `row_len` bytes (the last may be short), row r filtered with types[r % types.size()]
// (types outside 1..4 are stored unfiltered).
inline ByteVec png_filter(const ByteVec& raw, size_t row_len, size_t bpp, const std::vector<int>& types) {
  ByteVec out;
  ByteVec prior(row_len, 0);
  for (size_t start = 0, row = 0; start < raw.size(); start += row_len, ++row) {
    const size_t len = std::min(row_len, raw.size() - start);
    const uint8_t* x = raw.data() + start;
    const int type = types[row % types.size()];
    out.push_back(static_cast<uint8_t>(type));
    for (size_t i = 0; i < len; ++i) {
      const int a = i >= bpp ? x[i - bpp] : 0;
      const int b = prior[i];
      const int c = i >= bpp ? prior[i - bpp] : 0;
      int predicted = 0;
      switch (type) {
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: predicted = png_paeth(a, b, c); break;
        default: break;
      }
      out.push_back(static_cast<uint8_t>(x[i] - predicted));
    }
    std::copy(x, x + len, prior.begin());
  }
  return out;
}

// TIFF predictor 2 for samples of `bits` bits, rows of row_len bytes.
inline ByteVec tiff_filter(ByteVec data, size_t row_len, unsigned colors, unsigned bits, size_t columns) {
  for (size_t start = 0; start < data.size(); start += row_len) {
    uint8_t* row = data.data() + start;
    const size_t len = std::min(row_len, data.size() - start);
    if (bits == 8) {
      for (size_t i = len; i-- > colors;) row[i] = static_cast<uint8_t>(row[i] - row[i - colors]);
    } else if (bits == 16) {
      for (size_t j = len / 2; j-- > colors;) {
        const unsigned v = (row[2 * j] << 8 | row[2 * j + 1]) - (row[2 * (j - colors)] << 8 | row[2 * (j - colors) + 1]);
        row[2 * j] = static_cast<uint8_t>(v >> 8);
        row[2 * j + 1] = static_cast<uint8_t>(v);
      }
    } else {
      const size_t samples = std::min<size_t>(colors * columns, len * 8 / bits);
      const unsigned mask = (1u << bits) - 1;
      auto get = [&](size_t j) { return (row[j * bits / 8] >> (8 - bits - j * bits % 8)) & mask; };
      auto set = [&](size_t j, unsigned v) {
        const unsigned shift = static_cast<unsigned>(8 - bits - j * bits % 8);
        row[j * bits / 8] = static_cast<uint8_t>((row[j * bits / 8] & ~(mask << shift)) | ((v & mask) << shift));
      };
      for (size_t j = samples; j-- > colors;) set(j, get(j) - get(j - colors));
    }
  }
  return data;
}

}  // namespace kx::filter_test
