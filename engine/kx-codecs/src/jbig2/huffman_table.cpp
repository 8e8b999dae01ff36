/*
 * Reads bits through a 64-bit buffer, assigns canonical prefix codes and decodes values with them.
 * Building sorts the lines by length and code and indexes them by length, so decoding can add one
 * bit at a time and search only the lines of that length. Reading past the data yields zeros
 * instead of an error, so running out shows only in the reader's counters.
 */
#include "huffman_table.h"

#include <algorithm>
#include <array>

#include "kx/wrapping.h"

namespace kx::jbig2 {

void Jbig2BitReader::top_up(unsigned n) {
  while (count_ < n) {
    uint64_t byte = 0;
    if (next_ < data_.size()) {
      byte = data_[next_];
    } else {
      past_end_ += 8;
    }
    // Advances past the end too, so consumed() can exceed total_bits(), which decode uses to stop.
    ++next_;
    // Places the byte right below the unread bits: with 3 bits held, it is shifted by 53 into bits
    // 60 to 53.
    buffer_ |= byte << (56 - count_);
    count_ += 8;
  }
}

uint32_t Jbig2BitReader::read(unsigned n) {
  if (n == 0) return 0;
  top_up(n);
  const uint32_t v = static_cast<uint32_t>(buffer_ >> (64 - n));
  drop(n);
  return v;
}

std::span<const uint8_t> Jbig2BitReader::take_bytes(uint64_t n) {
  align();
  // Gives back whole bytes that were buffered but not read: next_ 5 with 16 bits held means
  // position 3.
  const size_t position = next_ - count_ / 8;
  const size_t start = std::min(position, data_.size());
  const size_t taken = static_cast<size_t>(std::min<uint64_t>(n, data_.size() - start));
  // A reader already past the end keeps its position instead of moving back to the end.
  next_ = std::max(position, start + taken);
  buffer_ = 0;
  count_ = 0;
  return data_.subspan(start, taken);
}

Result<HuffmanTable> HuffmanTable::build(std::vector<HuffmanLine> lines) {
  std::array<uint64_t, 34> count{};
  for (const HuffmanLine& l : lines) {
    if (l.prefix_length > 32) return Error::codec("JBIG2: Huffman prefix too long");
    ++count[l.prefix_length];
  }
  // Lines of length 0 have no code and must not shift the others.
  count[0] = 0;
  // Codes in 64 bits: a custom table's lengths may ask for more codes of a
  // length than it has (2^L); such a table is refused instead of wrapping.
  std::array<uint64_t, 34> next_code{};
  uint64_t first = 0;
  for (unsigned len = 1; len <= 33; ++len) {
    first = (first + count[len - 1]) * 2;
    next_code[len] = first;
    // Three codes of length 1 are refused, as 0 + 3 > 2. Unassigned codes are accepted here and
    // fail in decode if met.
    if (len <= 32 && first + count[len] > (uint64_t{1} << len)) {
      return Error::codec("JBIG2: invalid Huffman table");
    }
  }
  for (HuffmanLine& l : lines) {
    // Must run before the sort, while lines are still in the caller's order.
    if (l.prefix_length != 0) l.code = static_cast<uint32_t>(next_code[l.prefix_length]++);
  }
  std::erase_if(lines, [](const HuffmanLine& l) { return l.prefix_length == 0; });
  std::stable_sort(lines.begin(), lines.end(), [](const HuffmanLine& a, const HuffmanLine& b) {
    return a.prefix_length != b.prefix_length ? a.prefix_length < b.prefix_length : a.code < b.code;
  });
  HuffmanTable t;
  t.lines_ = std::move(lines);
  t.first_.assign(35, 0);
  for (unsigned len = 0; len <= 34; ++len) {
    t.first_[len] = static_cast<size_t>(
        std::lower_bound(t.lines_.begin(), t.lines_.end(), len,
                         [](const HuffmanLine& l, unsigned want) { return l.prefix_length < want; }) -
        t.lines_.begin());
  }
  return t;
}

Result<HuffmanTable> HuffmanTable::from_code_lengths(std::span<const uint8_t> lengths) {
  std::vector<HuffmanLine> lines(lengths.size());
  for (size_t i = 0; i < lengths.size(); ++i) {
    // The value is stored in the line because build drops unused lines and reorders the rest.
    lines[i].range_low = static_cast<int32_t>(i);
    lines[i].prefix_length = lengths[i];
  }
  return build(std::move(lines));
}

Result<std::optional<int32_t>> HuffmanTable::decode(Jbig2BitReader& reader) const {
  uint32_t code = 0;
  for (unsigned len = 1; len <= 32; ++len) {
    code = code << 1 | reader.read(1);
    const auto begin = lines_.begin() + static_cast<ptrdiff_t>(first_[len]);
    const auto end = lines_.begin() + static_cast<ptrdiff_t>(first_[len + 1]);
    const auto it = std::lower_bound(begin, end, code, [](const HuffmanLine& l, uint32_t c) { return l.code < c; });
    if (it == end || it->code != code) {
      if (reader.consumed() > reader.total_bits()) break;
      continue;
    }
    switch (it->kind) {
      case LineKind::OutOfBand:
        return std::optional<int32_t>{};
      case LineKind::Lower:
        return std::optional<int32_t>{wrapping_sub(it->range_low, static_cast<int32_t>(reader.read(32)))};
      case LineKind::Upper:
        return std::optional<int32_t>{wrapping_add(it->range_low, static_cast<int32_t>(reader.read(32)))};
      case LineKind::Normal:
        // The range length is a full byte and may exceed the 32 bits that read can deliver.
        return std::optional<int32_t>{
            wrapping_add(it->range_low, static_cast<int32_t>(reader.read(std::min<unsigned>(it->range_length, 32))))};
    }
  }
  return Error::codec("JBIG2: invalid Huffman code");
}

}  // namespace kx::jbig2
