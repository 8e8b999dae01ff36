// Custom Huffman tables from a tables segment.
#include "huffman_table.h"
#include "jbig2_decoder.h"
#include "kx/wrapping.h"
#include "segment_fields.h"

namespace kx::jbig2 {
namespace {

constexpr size_t kMaxTableLines = 65537;

}  // namespace

// Reads nine header bytes, then (prefix length, range length) pairs until the ranges reach `high`,
// then the lower, upper and optional out-of-band prefixes.
Status decode_table_segment(Jbig2Decoder& decoder, const Segment& segment) {
  const std::span<const uint8_t> d = segment.data;
  if (d.size() <= 8) return Error::codec("JBIG2: short table segment");
  const uint8_t flags = d[0];
  const bool has_oob = (flags & 1) != 0;
  // Flags 0x25 give an out-of-band line, 3-bit prefix lengths and 3-bit range lengths.
  const unsigned prefix_bits = ((flags >> 1) & 7) + 1;
  const unsigned range_bits = ((flags >> 4) & 7) + 1;
  const int32_t low = be32s(d.data() + 1);
  const int32_t high = be32s(d.data() + 5);
  if (low >= high) return Error::codec("JBIG2: bad table range");

  Jbig2BitReader reader(d.subspan(9));
  std::vector<HuffmanLine> lines;
  // In 64 bits: the last range may end past the 32-bit values.
  for (int64_t current = low; current < high;) {
    const auto prefix = static_cast<uint8_t>(reader.read(prefix_bits));
    const auto range = static_cast<uint8_t>(reader.read(range_bits));
    // A range length has up to 8 bits, so it must be refused above 32 before it is used as a shift
    // count.
    if (range > 32 || reader.consumed() > reader.total_bits() || lines.size() >= kMaxTableLines) {
      return Error::codec("JBIG2: bad table line");
    }
    lines.push_back({static_cast<int32_t>(current), 0, prefix, range, LineKind::Normal});
    // With low 0, high 10 and two range lengths of 3, the lines start at 0 and 8 and the loop ends
    // at 16.
    current += int64_t{1} << range;
    KX_TRY(decoder.work.charge(1));
  }
  const auto lower_prefix = static_cast<uint8_t>(reader.read(prefix_bits));
  // Wraps to the largest value when `low` is the smallest 32-bit one.
  lines.push_back({wrapping_sub(low, 1), 0, lower_prefix, 32, LineKind::Lower});
  const auto upper_prefix = static_cast<uint8_t>(reader.read(prefix_bits));
  lines.push_back({high, 0, upper_prefix, 32, LineKind::Upper});
  if (has_oob) {
    const auto oob_prefix = static_cast<uint8_t>(reader.read(prefix_bits));
    lines.push_back({0, 0, oob_prefix, 0, LineKind::OutOfBand});
  }
  // Covers the closing prefixes, which are read after the loop's last check.
  if (reader.consumed() > reader.total_bits()) return Error::codec("JBIG2: truncated table segment");
  KX_TRY_ASSIGN(HuffmanTable table, HuffmanTable::build(std::move(lines)));
  return store_result(decoder, segment.number, std::move(table));
}

}  // namespace kx::jbig2
