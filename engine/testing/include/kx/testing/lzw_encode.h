// LZW data written in tests (as the PDF LZWDecode filter reads it): codes
// packed most significant bit first, and an encoder tracking the decoder's
// code width.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace kx::testing {

// Codes of given widths packed most significant bit first, zero-padded.
inline std::vector<uint8_t> pack_codes(const std::vector<std::pair<unsigned, unsigned>>& codes_and_widths) {
  std::vector<uint8_t> out;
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
inline std::vector<uint8_t> lzw_encode(const std::vector<uint8_t>& data, LzwEncodeOptions opt = {}) {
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

}  // namespace kx::testing
