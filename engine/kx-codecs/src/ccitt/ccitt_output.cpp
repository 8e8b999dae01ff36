/*
 * Collects decoded fax rows into one packed 1-bit raster. create fixes the row size and the white
 * byte, the push methods append a row already filled with white and paint or copy over it, and
 * finish pads or cuts the result and moves the pixels out, so it comes last. Columns beyond the
 * kept width are dropped while painting, but the full coded width is still reported.
 */
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "ccitt_decoder.h"

namespace kx::ccitt {
namespace {

// Paints pixels [from, to) of a row with the black bit value.
void paint_black(uint8_t* row, uint32_t from, uint32_t to, bool black_is_one) {
  // Touches just the masked bits, so white neighbours in a shared byte survive.
  auto paint_bits = [&](uint32_t byte, uint8_t mask) {
    if (black_is_one) {
      row[byte] |= mask;
    } else {
      row[byte] &= static_cast<uint8_t>(~mask);
    }
  };
  // Needs from < to, since to - 1 would wrap at 0. For pixels 3 to 12 (to = 13), head is 0x1F in
  // byte 0 and tail is 0xF8 in byte 1.
  const uint32_t first = from / 8;
  const uint32_t last = (to - 1) / 8;
  const uint8_t head = static_cast<uint8_t>(0xFFu >> (from % 8));
  const uint8_t tail = static_cast<uint8_t>(0xFFu << (7 - (to - 1) % 8));
  if (first == last) {
    // When both ends share a byte the masks are intersected: from 2, to 5 gives 0x3F & 0xF8 =
    // 0x38.
    paint_bits(first, head & tail);
    return;
  }
  paint_bits(first, head);
  if (last > first + 1) std::memset(row + first + 1, black_is_one ? 0xFF : 0x00, last - first - 1);
  paint_bits(last, tail);
}

}  // namespace

Result<CcittOutput> CcittOutput::create(uint32_t columns, uint32_t kept_columns, uint32_t rows, uint8_t white_bit,
                                        const Limits& limits) {
  CcittOutput out;
  out.limits_ = limits;
  out.columns_ = columns;
  out.kept_columns_ = std::min(columns, kept_columns);
  out.row_size_ = out.kept_columns_ / 8 + (out.kept_columns_ % 8 != 0 ? 1 : 0);
  out.white_byte_ = white_bit != 0 ? 0xFF : 0x00;
  if (rows > 0) {
    // With a known height the limits are checked before any row is decoded; otherwise grow_one_row
    // alone enforces them.
    KX_TRY_ASSIGN(const uint64_t size, image_buffer_size(limits, out.kept_columns_, rows, 1, 8));
    try {
      out.bytes_.reserve(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
      return Error::limit("CCITT: out of memory");
    } catch (const std::length_error&) {
      return Error::limit("CCITT: out of memory");
    }
  }
  return out;
}

Result<uint8_t*> CcittOutput::grow_one_row() {
  const uint64_t rows = uint64_t{rows_stored_} + 1;
  // Computed in 64 bits, where the products of two 32-bit values cannot overflow.
  if (rows * kept_columns_ > limits_.pixel_limit || rows * row_size_ > limits_.alloc_limit) {
    return Error::limit("CCITT: image exceeds limits");
  }
  const size_t at = bytes_.size();
  try {
    bytes_.resize(at + row_size_, white_byte_);
  } catch (const std::bad_alloc&) {
    return Error::limit("CCITT: out of memory");
  } catch (const std::length_error&) {
    return Error::limit("CCITT: out of memory");
  }
  ++rows_stored_;
  // Valid only until the next growth, which may move the buffer.
  return bytes_.data() + at;
}

Status CcittOutput::push_row(std::span<const uint32_t> elements) {
  KX_TRY_ASSIGN(uint8_t* row, grow_one_row());
  const bool black_is_one = white_byte_ == 0x00;
  for (size_t k = 0; k < elements.size(); k += 2) {
    const uint32_t start = elements[k];
    // Positions never decrease, so no later span can reach the kept columns.
    if (start >= kept_columns_) break;
    // An odd element count means the last black span runs to the right edge.
    const uint32_t end = std::min(k + 1 < elements.size() ? elements[k + 1] : columns_, kept_columns_);
    if (end > start) paint_black(row, start, end, black_is_one);
  }
  return ok_status();
}

Status CcittOutput::push_copy_of_last() {
  if (rows_stored_ == 0) return push_row({});
  KX_TRY_ASSIGN(uint8_t* row, grow_one_row());
  // The source is found from the new row pointer, because growing may have moved the earlier rows.
  std::memcpy(row, row - row_size_, row_size_);
  return ok_status();
}

Result<CodecRaster> CcittOutput::finish(uint32_t rows) {
  CodecRaster raster;
  if (rows > 0) {
    const uint64_t want = uint64_t{rows} * row_size_;
    if (bytes_.size() < want) {
      try {
        // With 3 rows stored and 5 wanted, two white rows are added.
        bytes_.resize(static_cast<size_t>(want), white_byte_);
      } catch (const std::exception&) {
        return Error::limit("cannot allocate " + std::to_string(want - bytes_.size()) + " bytes");
      }
    } else {
      bytes_.resize(static_cast<size_t>(want));
    }
    raster.height = rows;
  } else {
    if (rows_stored_ == 0) return Error::codec("CCITT: no rows decoded");
    raster.height = rows_stored_;
  }
  raster.pixels = std::move(bytes_);
  raster.width = kept_columns_;
  raster.coded_width = columns_;
  raster.coded_height = raster.height;
  raster.colour = ColorKind::gray();
  raster.components = 1;
  raster.bits_per_component = 1;
  return raster;
}

}  // namespace kx::ccitt
