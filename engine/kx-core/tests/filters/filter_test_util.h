// Small helpers shared by the filter tests: byte literals, deterministic
// sample data and zlib compression of test inputs.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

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

// Codes of given widths packed most significant bit first, zero-padded.
inline ByteVec pack_codes(const std::vector<std::pair<unsigned, unsigned>>& codes_and_widths) {
  ByteVec out;
  uint64_t acc = 0;
  unsigned nbits = 0;
  for (auto [code, width] : codes_and_widths) {
    acc = (acc << width) | code;
    nbits += width;
    while (nbits >= 8) {
      nbits -= 8;
      out.push_back(static_cast<uint8_t>(acc >> nbits));
    }
  }
  if (nbits > 0) out.push_back(static_cast<uint8_t>(acc << (8 - nbits)));
  return out;
}

struct LzwEncodeOptions {
  int early_change = 1;
  bool end_code = true;         // finish with code 257
  bool clear_when_full = true;  // else keep emitting 12-bit codes with a full table
};

// A straightforward LZW encoder that tracks the decoder's code width.
inline ByteVec lzw_encode(const ByteVec& data, LzwEncodeOptions opt = {}) {
  std::vector<std::pair<unsigned, unsigned>> codes;
  std::map<std::pair<unsigned, uint8_t>, unsigned> table;
  unsigned next = 258;          // encoder's next free code
  unsigned decoder_size = 258;  // the decoder's table size when it reads the next code
  bool decoder_has_prev = false;
  auto width = [&] {
    unsigned s = decoder_size + static_cast<unsigned>(opt.early_change);
    return s > 2047 ? 12u : s > 1023 ? 11u : s >= 512 ? 10u : 9u;
  };
  auto emit = [&](unsigned code) {
    codes.push_back({code, width()});
    if (code == 256) {
      decoder_size = 258;
      decoder_has_prev = false;
      return;
    }
    if (decoder_has_prev && decoder_size < 4096) ++decoder_size;
    decoder_has_prev = true;
  };
  emit(256);
  if (!data.empty()) {
    unsigned w = data[0];
    for (size_t i = 1; i < data.size(); ++i) {
      auto it = table.find({w, data[i]});
      if (it != table.end()) {
        w = it->second;
        continue;
      }
      emit(w);
      if (next < 4096) table[{w, data[i]}] = next++;
      if (next == 4096 && opt.clear_when_full) {
        emit(256);
        table.clear();
        next = 258;
      }
      w = data[i];
    }
    emit(w);
  }
  if (opt.end_code) emit(257);
  return pack_codes(codes);
}

}  // namespace kx::filter_test
