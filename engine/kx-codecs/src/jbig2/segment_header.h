// Cutting JBIG2 data into segments: the embedded form of PDF streams and
// globals, and the sequential and random-access file forms. Segments are
// views into the input; nothing is copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "kx/result.h"

namespace kx::jbig2 {

inline constexpr uint32_t kUnknownLength = 0xFFFFFFFF;
// The largest count of segments taken from one byte string (index 0x100000
// is the last one).
inline constexpr size_t kMaxSegments = 0x100001;

struct SegmentHeader {
  std::vector<uint32_t> referred;
  uint32_t number = 0;
  uint32_t page = 0;
  uint32_t data_length = 0;
  uint8_t type = 0;
  size_t header_length = 0;
};

struct Segment {
  std::vector<uint32_t> referred;
  std::span<const uint8_t> data;
  uint32_t number = 0;
  uint32_t page = 0;
  bool unknown_length = false;
  uint8_t type = 0;
};

// The four bytes at `pos`, big-endian.
Result<uint32_t> read_header_u32(std::span<const uint8_t> bytes, size_t pos);
Result<SegmentHeader> parse_segment_header(std::span<const uint8_t> bytes, size_t pos);
Result<std::vector<Segment>> split_segments(std::span<const uint8_t> bytes);

}  // namespace kx::jbig2
