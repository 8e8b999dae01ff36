// CFF INDEX structures: a count, an offset size, count + 1 offsets counted
// from 1, then the entries' bytes.
#include <algorithm>

#include "kx/font/cff.h"

namespace kx {
namespace {

// Reads INDEX structures in two ways that share the same offset arithmetic. read_cff_index
// collects the ranges of up to a given number of entries at once and fails if one of them is bad.
// CffIndexView::at checks the header, offset array and last offset, then leaves each entry to be
// checked when entry is called, so one damaged entry does not lose the others.
uint32_t read_be(const uint8_t* p, uint8_t size) {
  uint32_t v = 0;
  for (uint8_t i = 0; i < size; ++i) v = v << 8 | p[i];
  return v;
}

}  // namespace

std::optional<uint32_t> cff_index_offset(Bytes data, size_t pos, uint8_t off_size, size_t i) {
  if (off_size < 1 || off_size > 4) return std::nullopt;
  // pos + 3 + i * off_size, checked without overflow: i is at most 65536.
  if (pos > data.size() || data.size() - pos < 3) return std::nullopt;
  size_t at = pos + 3 + i * off_size;
  if (at > data.size() || data.size() - at < off_size) return std::nullopt;
  return read_be(data.data() + at, off_size);
}

std::optional<CffIndexRead> read_cff_index(Bytes data, size_t pos, size_t max_entries) {
  const size_t n = data.size();
  if (pos > n || n - pos < 2) return std::nullopt;
  const uint32_t count = uint32_t{data[pos]} << 8 | data[pos + 1];
  CffIndexRead out;
  // An empty INDEX is just its two count bytes, with no offset size or offsets after them.
  if (count == 0) {
    out.end = pos + 2;
    return out;
  }
  if (n - pos < 3) return std::nullopt;
  const uint8_t off_size = data[pos + 2];
  if (off_size < 1 || off_size > 4) return std::nullopt;
  // One byte before the entry data, because offsets count from 1. At pos 0 with two entries and
  // one-byte offsets, the offsets fill bytes 3 to 5, base is 5, and offset 1 points to byte 6.
  const size_t base = pos + 2 + (size_t{count} + 1) * off_size;
  const size_t take = std::min<size_t>(count, max_entries);
  out.entries.reserve(take);
  for (size_t i = 0; i < take; ++i) {
    auto a = cff_index_offset(data, pos, off_size, i);
    auto b = cff_index_offset(data, pos, off_size, i + 1);
    if (!a || !b) return std::nullopt;
    size_t start = base + *a;
    size_t end = base + *b;
    if (start > end || end > n) return std::nullopt;
    out.entries.push_back({start, end});
  }
  // The end comes from the last offset of the whole INDEX, not from the last entry taken, so a
  // caller that limits max_entries can still find the next structure.
  auto last = cff_index_offset(data, pos, off_size, count);
  if (!last) return std::nullopt;
  out.end = base + *last;
  return out;
}

std::optional<CffIndexView> CffIndexView::at(Bytes data, size_t pos) {
  const size_t n = data.size();
  if (pos > n || n - pos < 2) return std::nullopt;
  CffIndexView v;
  v.data_ = data;
  v.count_ = uint32_t{data[pos]} << 8 | data[pos + 1];
  if (v.count_ == 0) {
    v.end_ = pos + 2;
    return v;
  }
  if (n - pos < 3) return std::nullopt;
  v.off_size_ = data[pos + 2];
  if (v.off_size_ < 1 || v.off_size_ > 4) return std::nullopt;
  v.offsets_ = pos + 3;
  const size_t array_bytes = (size_t{v.count_} + 1) * v.off_size_;
  if (n - v.offsets_ < array_bytes) return std::nullopt;
  v.base_ = v.offsets_ + array_bytes - 1;
  const uint32_t last = v.offset(v.count_);
  // With the array and this last offset checked, offset can read any index up to count_ without a
  // bounds check of its own.
  if (last < 1 || last > n - v.base_) return std::nullopt;
  v.end_ = v.base_ + last;
  return v;
}

uint32_t CffIndexView::offset(uint32_t i) const {
  return read_be(data_.data() + offsets_ + size_t{i} * off_size_, off_size_);
}

std::optional<Bytes> CffIndexView::entry(uint32_t i) const {
  if (i >= count_) return std::nullopt;
  const uint32_t a = offset(i);
  const uint32_t b = offset(i + 1);
  // Offsets count from 1; the last offset was checked to end within the data.
  if (a < 1 || a > b || b > end_ - base_) return std::nullopt;
  return data_.subspan(base_ + a, b - a);
}

}  // namespace kx
