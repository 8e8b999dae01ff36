// LZW decoding. The string table is kept as three parallel arrays (prefix
// code, last byte, length), so each output string is written once, back to
// front, by walking its prefixes.
#include <algorithm>
#include <memory>

#include "kx/core/filters.h"
#include "output_buffer.h"

namespace kx {

namespace {

constexpr unsigned kClearCode = 256;
constexpr unsigned kEndCode = 257;
constexpr unsigned kFirstFreeCode = 258;
constexpr unsigned kTableSize = 4096;

struct LzwTable {
  uint16_t prefix[kTableSize];
  uint8_t last[kTableSize];
  uint16_t length[kTableSize];
  unsigned size = 0;  // next free code

  void reset() {
    if (size == 0) {
      for (unsigned i = 0; i < 256; ++i) {
        prefix[i] = 0;
        last[i] = static_cast<uint8_t>(i);
        length[i] = 1;
      }
      for (unsigned i : {kClearCode, kEndCode}) {
        prefix[i] = 0;
        last[i] = 0;
        length[i] = 0;
      }
    }
    size = kFirstFreeCode;
  }

  // Writes the first `limit` bytes of the string of `code` (length `len`) at `dest`.
  void write(unsigned code, unsigned len, uint8_t* dest, size_t limit) const {
    if (len <= limit) {
      for (unsigned i = len - 1; i > 0; --i) {
        dest[i] = last[code];
        code = prefix[code];
      }
      dest[0] = last[code];
      return;
    }
    for (unsigned i = len - 1; i > 0; --i) {
      if (i < limit) dest[i] = last[code];
      code = prefix[code];
    }
    if (limit > 0) dest[0] = last[code];
  }
};

unsigned code_width(unsigned table_size, unsigned early_change) {
  const unsigned s = table_size + early_change;
  if (s > 2047) return 12;
  if (s > 1023) return 11;
  if (s >= 512) return 10;
  return 9;
}

}  // namespace

Result<FilterOutput> lzw_decode(std::span<const uint8_t> input, int early_change, uint64_t cap) {
  const unsigned early = early_change != 0 ? 1 : 0;
  std::unique_ptr<LzwTable> table(new (std::nothrow) LzwTable);
  if (!table) return filters::out_of_memory_decoding();
  table->reset();

  filters::OutputBuffer out(cap);
  if (!out.reserve(std::min<uint64_t>(cap, uint64_t{input.size()} * 3))) return filters::out_of_memory_decoding();

  FilterOutput result;
  const uint8_t* in = input.data();
  const size_t n = input.size();
  size_t pos = 0;
  uint32_t bits = 0;  // pending input bits, the newest in the low end
  unsigned nbits = 0;
  unsigned width = 9;
  int prev = -1;

  for (;;) {
    while (nbits < width && pos < n) {
      bits = (bits << 8) | in[pos++];
      nbits += 8;
    }
    if (nbits < width) break;  // a partial code at the end of the data
    nbits -= width;
    const unsigned code = (bits >> nbits) & ((1u << width) - 1);

    if (code == kClearCode) {
      table->reset();
      width = 9;
      prev = -1;
      continue;
    }
    if (code == kEndCode) break;

    unsigned len;
    if (code < table->size) {
      len = table->length[code];
    } else if (code == table->size && prev >= 0) {
      len = table->length[prev] + 1u;
    } else {
      break;  // a code the table cannot know yet: the data is damaged
    }

    const size_t room = out.room_to_cap();
    const bool fits = len <= room;
    if (!out.ensure(fits ? len : room)) return filters::out_of_memory_decoding();
    uint8_t* dest = out.end();
    if (code < table->size) {
      table->write(code, len, dest, room);
    } else {
      // The string of the previous code followed by its own first byte.
      table->write(static_cast<unsigned>(prev), len - 1, dest, room);
      if (fits) dest[len - 1] = dest[0];
    }
    if (!fits) {
      out.advance(room);
      result.truncated = true;
      break;
    }
    out.advance(len);

    if (prev >= 0 && table->size < kTableSize) {
      const unsigned entry = table->size++;
      table->prefix[entry] = static_cast<uint16_t>(prev);
      table->last[entry] = dest[0];
      table->length[entry] = static_cast<uint16_t>(table->length[prev] + 1);
    }
    prev = static_cast<int>(code);
    width = code_width(table->size, early);
  }
  result.data = out.take();
  return result;
}

}  // namespace kx
