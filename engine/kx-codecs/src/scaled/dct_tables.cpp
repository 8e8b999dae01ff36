// Huffman and quantisation tables (T.81 B.2.4.1, B.2.4.2, C.2) and the
// cosine table of the reduced inverse DCT.
#include <cmath>

#include "dct_model.h"
#include "kx/codecs/dct.h"

namespace kx::dct {
namespace {

// T.81 F.2.2.1 EXTEND: a value v of s bits whose top bit is clear stands
// for v - 2^s + 1.
int32_t extend(uint32_t v, uint32_t s) {
  // Zero bits always stand for 0, and the early return also keeps s - 1 below from wrapping into
  // an invalid shift.
  if (s == 0) return 0;
  // For example, v = 2 with s = 3 is below 4, so it becomes 2 - 8 + 1 = -5, while v = 5 stays 5.
  return v < (1u << (s - 1)) ? static_cast<int32_t>(v) - (1 << s) + 1 : static_cast<int32_t>(v);
}

}  // namespace

// Codes are handed out in counting order: consecutive within a length, doubled when moving to the
// next. With one code of length 2 and more of length 3, the first is 00 and the next is 010, so
// value_offset[3] = 1 - 2 = -1 and code 2 finds symbol 1.
Result<HuffmanTable> build_huffman_table(std::span<const uint8_t, 16> counts, std::span<const uint8_t> symbols,
                                         bool dc) {
  HuffmanTable t;
  t.value_count = static_cast<uint16_t>(symbols.size());
  std::copy(symbols.begin(), symbols.end(), t.values.begin());
  // Lengths without codes keep -1, a maximum that no real code can be at or below.
  t.max_code.fill(-1);
  int32_t code = 0;
  int32_t so_far = 0;
  for (int length = 1; length <= 16; ++length) {
    t.value_offset[length] = so_far - code;
    const int count = counts[length - 1];
    for (int i = 0; i < count; ++i) {
      // More codes than the length can hold is an error; the check also keeps the lookup index
      // below 2048.
      if (code >= (1 << length)) return dct_error("DCT: bad Huffman table");
      const uint8_t symbol = t.values[static_cast<size_t>(so_far)];
      if (length <= 11) {
        const int shift = 11 - length;
        const uint16_t entry = static_cast<uint16_t>(length << 8 | symbol);
        // A short code owns each 11-bit index that begins with it: code 5 of length 3 fills
        // entries 1280 to 1535.
        for (int j = 0; j < (1 << shift); ++j) t.lookup[static_cast<size_t>((code << shift) + j)] = entry;
      }
      ++code;
      ++so_far;
    }
    if (count > 0) t.max_code[length] = code - 1;
    code <<= 1;
  }
  for (uint32_t index = 0; index < 2048; ++index) {
    const uint16_t entry = t.lookup[index];
    // A filled entry has a length of at least 1 in its high byte, so zero can only mean that no
    // code of 11 bits or fewer matches.
    if (entry == 0) continue;
    const uint32_t length = entry >> 8;
    const uint32_t symbol = entry & 0xFF;
    const uint32_t size = symbol & 15;
    // A fast entry needs the code and its magnitude bits to fit in the 11 index bits together.
    if (length + size > 11 || (dc && symbol > 11)) continue;
    const uint32_t bits = (index >> (11 - length - size)) & ((1u << size) - 1);
    const int32_t value = extend(bits, size);
    // Packed as total bits, symbol, then the value in 16 bits; the mask stops a negative value's
    // sign bits from overwriting the upper fields.
    t.fast[index] = (length + size) << 24 | symbol << 16 | (static_cast<uint32_t>(value) & 0xFFFF);
  }
  return t;
}

// One segment may carry several tables. A tail of 16 bytes or fewer is ignored, and tables stored
// before an error stay in the slots.
Status parse_dht(std::span<const uint8_t> payload, HuffmanSlots& slots) {
  size_t at = 0;
  while (payload.size() - at > 16) {
    const uint8_t tc_th = payload[at];
    const std::span<const uint8_t, 16> counts = payload.subspan(at + 1).first<16>();
    size_t total = 0;
    for (uint8_t c : counts) total += c;
    if (payload.size() - at < 17 + total) return dct_error("DCT: truncated DHT");
    // This must come before the build, which copies the symbols without checking their number.
    if (total > 256) return dct_error("DCT: bad Huffman table");
    const uint8_t tc = tc_th >> 4;
    const uint8_t th = tc_th & 15;
    KX_TRY_ASSIGN(HuffmanTable table, build_huffman_table(counts, payload.subspan(at + 17, total), tc == 0));
    if (tc > 1 || th > 3) return dct_error("DCT: bad DHT");
    (tc == 0 ? slots.dc : slots.ac)[th] = std::move(table);
    at += 17 + total;
  }
  return ok_status();
}

// Entries keep their stream order, and a later table for the same slot replaces the earlier one.
// Any nonzero precision is read as big-endian 16-bit values.
Status parse_dqt(std::span<const uint8_t> payload, std::array<QuantTable, 4>& quant) {
  size_t at = 0;
  while (at < payload.size()) {
    const uint8_t pq = payload[at] >> 4;
    const uint8_t tq = payload[at] & 15;
    const size_t bytes = pq == 0 ? 64 : 128;
    if (payload.size() - at - 1 < bytes) return dct_error("DCT: truncated DQT");
    if (tq > 3) return dct_error("DCT: bad DQT");
    const uint8_t* p = payload.data() + at + 1;
    for (size_t k = 0; k < 64; ++k) {
      quant[tq][k] = pq == 0 ? p[k] : static_cast<uint16_t>(p[2 * k] << 8 | p[2 * k + 1]);
    }
    at += 1 + bytes;
  }
  return ok_status();
}

// The factor for u = 0 squares to 0.125, so a lone DC coefficient of 8 raises each sample by 1
// whatever n is.
std::vector<float> idct_cosine_table(int n) {
  std::vector<float> t(static_cast<size_t>(n * n));
  const float pi = 3.1415927f;
  for (int x = 0; x < n; ++x) {
    for (int u = 0; u < n; ++u) {
      const float angle = static_cast<float>((2 * x + 1) * u) * pi / static_cast<float>(2 * n);
      t[static_cast<size_t>(x * n + u)] = u == 0 ? 0.35355338f : 0.5f * std::cos(angle);
    }
  }
  return t;
}

}  // namespace kx::dct
