// Frame and scan headers (T.81 B.2.2, B.2.3) and the index of a scan's
// entropy-coded bytes (B.1.1.5, F.1.2.3).
#include <algorithm>
#include <cstring>

#include "dct_model.h"
#include "kx/wrapping.h"
#include "kx/codecs/dct.h"

namespace kx::dct {
namespace {

}  // namespace

// Reads six fixed bytes, then three per component. Components keep layout 2, in no scan, until
// parse_sos places them.
Result<Frame> parse_sof(std::span<const uint8_t> payload) {
  if (payload.size() < 6) return dct_error("DCT: unsupported frame");
  Frame f;
  const uint8_t precision = payload[0];
  f.height = uint64_t{payload[1]} << 8 | payload[2];
  f.width = uint64_t{payload[3]} << 8 | payload[4];
  const uint8_t nf = payload[5];
  if (precision != 8 || f.height == 0 || f.width == 0 || (nf != 1 && nf != 3 && nf != 4) ||
      payload.size() < 6 + 3 * size_t{nf}) {
    return dct_error("DCT: unsupported frame");
  }
  for (size_t i = 0; i < nf; ++i) {
    const uint8_t* p = payload.data() + 6 + 3 * i;
    Component c;
    c.id = p[0];
    c.h = p[1] >> 4;
    c.v = p[1] & 15;
    c.quant_index = p[2];
    if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.quant_index > 3) return dct_error("DCT: bad component");
    f.h_max = std::max<uint32_t>(f.h_max, c.h);
    f.v_max = std::max<uint32_t>(f.v_max, c.v);
    f.components.push_back(c);
  }
  // Partial MCUs count as whole ones: width 100 with h_max 2 gives ceil(100 / 16) = 7.
  f.mcu_cols = ceil_div(f.width, 8 * f.h_max);
  f.mcu_rows = ceil_div(f.height, 8 * f.v_max);
  return f;
}

// Builds the scan and records in frame how its components' samples will lie; an error can leave
// frame partly updated. The slots point into huffman, so its tables must stay in place and
// unchanged while the scan is in use.
Result<Scan> parse_sos(std::span<const uint8_t> payload, Frame& frame, const std::array<QuantTable, 4>& quant,
                       const HuffmanSlots& huffman, uint16_t restart_interval, size_t plane_number) {
  if (payload.empty()) return dct_error("DCT: bad SOS");
  const size_t ns = payload[0];
  if (ns < 1 || ns > 4 || payload.size() < 2 * ns + 4) return dct_error("DCT: bad SOS");
  const uint8_t ss = payload[1 + 2 * ns];
  const uint8_t se = payload[2 + 2 * ns];
  if (ss != 0 || se != 63) return dct_error("DCT: not a sequential scan");
  Scan scan;
  std::vector<size_t> members;
  for (size_t j = 0; j < ns; ++j) {
    const uint8_t cs = payload[1 + 2 * j];
    const uint8_t tables = payload[2 + 2 * j];
    auto it = std::find_if(frame.components.begin(), frame.components.end(),
                           [&](const Component& c) { return c.id == cs; });
    if (it == frame.components.end()) return dct_error("DCT: unknown scan component");
    const auto& dc = huffman.dc[(tables >> 4) & 3];
    const auto& ac = huffman.ac[tables & 3];
    if (!dc) return dct_error("DCT: missing DC table");
    if (!ac) return dct_error("DCT: missing AC table");
    Component& c = *it;
    c.plane = plane_number;
    c.first_slot = static_cast<uint32_t>(scan.slots.size());
    // An interleaved scan carries whole MCUs, a single-component scan just the blocks its samples
    // need. For width 33 and h = h_max = 2 that is 3 * 2 = 6 blocks across against ceil(33 / 8) =
    // 5.
    if (ns > 1) {
      c.blocks_wide = frame.mcu_cols * c.h;
      c.blocks_high = frame.mcu_rows * c.v;
      c.layout = 1;
    } else {
      c.blocks_wide = ceil_div(ceil_div(frame.width * c.h, frame.h_max), 8);
      c.blocks_high = ceil_div(ceil_div(frame.height * c.v, frame.v_max), 8);
      c.layout = 0;
    }
    BlockSlot slot;
    slot.dc_table = &*dc;
    slot.ac_table = &*ac;
    // All blocks of a component in this scan share one DC predictor.
    slot.predictor = static_cast<uint32_t>(j);
    const QuantTable& q = quant[c.quant_index];
    for (size_t k = 0; k < 64; ++k) slot.factors[k] = static_cast<float>(q[k]);
    // decode_block_body clamps the running DC value to this bound before dequantising; q[0] = 16
    // gives 65. The max keeps a zero entry from dividing by zero.
    slot.dc_limit = 1024 / std::max<int32_t>(q[0], 1) + 1;
    const size_t count = ns > 1 ? size_t{c.h} * c.v : 1;
    for (size_t i = 0; i < count; ++i) scan.slots.push_back(slot);
    members.push_back(static_cast<size_t>(it - frame.components.begin()));
  }
  if (scan.slots.size() > 10) return dct_error("DCT: too many blocks per MCU");
  const uint32_t per_mcu = static_cast<uint32_t>(scan.slots.size());
  // Needs a second pass, since the slot total is known only after the last component.
  for (size_t m : members) frame.components[m].slots_per_mcu = per_mcu;
  if (ns > 1) {
    scan.total_blocks = frame.mcu_cols * frame.mcu_rows * per_mcu;
  } else {
    const Component& c = frame.components[members[0]];
    scan.total_blocks = c.blocks_wide * c.blocks_high;
  }
  // The interval counts MCUs but the decoder counts blocks: 4 MCUs of 6 slots make 24. 0 means no
  // restarts.
  scan.restart_blocks = uint64_t{restart_interval} * per_mcu;
  return scan;
}

// Lets BitReader::seek turn logical offsets, which leave out stuffed zeros and restart markers,
// into physical ones. For 12 FF 00 34 FF D0 56 the removals are {2, 1} and {3, 3}, the restart
// starts 0 and 3, and the logical length 4; logical byte 3 lies at 3 + 3 = 6.
EntropyIndex restart_segments(std::span<const uint8_t> stream, uint64_t start) {
  EntropyIndex index;
  index.data = stream.subspan(std::min<uint64_t>(start, stream.size()));
  const std::span<const uint8_t> d = index.data;
  uint64_t removed = 0;
  uint64_t p = 0;
  uint64_t end = d.size();
  for (;;) {
    const uint8_t* hit = static_cast<const uint8_t*>(std::memchr(d.data() + p, 0xFF, d.size() - p));
    if (hit == nullptr) break;
    p = static_cast<uint64_t>(hit - d.data());
    // An FF with nothing after it is left out of the data.
    if (p + 1 >= d.size()) {
      end = p;
      break;
    }
    uint64_t q = p + 1;
    while (q < d.size() && d[q] == 0xFF) ++q;
    if (q >= d.size()) {
      end = p;
      break;
    }
    const uint64_t fill = q - (p + 1);
    if (d[q] == 0x00 && fill == 0) {
      index.removals.push_back({p + 1 - removed, removed + 1});
      removed += 1;
      p += 2;
    } else if (d[q] >= 0xD0 && d[q] <= 0xD7) {
      // Fill bytes go out with the marker, and the next interval starts at the logical offset
      // where they stood.
      index.removals.push_back({p - removed, removed + fill + 2});
      index.restart_starts.push_back(p - removed);
      removed += fill + 2;
      p = q + 1;
    } else {
      end = p;
      break;
    }
  }
  index.physical_end = end;
  index.logical_length = end - removed;
  index.resume = std::min<uint64_t>(start, stream.size()) + end;
  return index;
}

// Walks the bytes without building an index. Returns the first FF of the marker that ends the
// data, or the stream's size when there is none or start lies beyond the end.
uint64_t entropy_data_end(std::span<const uint8_t> stream, uint64_t start) {
  uint64_t p = start;
  while (p < stream.size()) {
    const uint8_t* hit = static_cast<const uint8_t*>(std::memchr(stream.data() + p, 0xFF, stream.size() - p));
    if (hit == nullptr) return stream.size();
    const uint64_t ff = static_cast<uint64_t>(hit - stream.data());
    uint64_t q = ff + 1;
    while (q < stream.size() && stream[q] == 0xFF) ++q;
    if (q >= stream.size()) return stream.size();
    if (stream[q] == 0x00 || (stream[q] >= 0xD0 && stream[q] <= 0xD7)) {
      p = q + 1;
      continue;
    }
    return ff;
  }
  return stream.size();
}

// Decides whether rearrange_interleaved_scan can take the plane: no subsampling, and all
// components in one scan. Entry i is the frame position of the component in slot i, so {2, 0, 1}
// means the frame's third component comes first.
std::optional<std::vector<size_t>> scan_component_order(const Frame& frame, size_t plane_count) {
  if (plane_count != 1 || frame.h_max != 1 || frame.v_max != 1) return std::nullopt;
  const size_t n = frame.components.size();
  std::vector<std::optional<size_t>> order(n);
  for (size_t i = 0; i < n; ++i) {
    const Component& c = frame.components[i];
    if (c.layout == 2 || c.slots_per_mcu != n || c.blocks_wide != frame.mcu_cols ||
        c.blocks_high != frame.mcu_rows || c.first_slot >= n) {
      return std::nullopt;
    }
    order[c.first_slot] = i;
  }
  std::vector<size_t> out;
  for (const auto& o : order) {
    // A slot nobody filled, as when two components claim the same one, rules the rearrangement
    // out.
    if (!o) return std::nullopt;
    out.push_back(*o);
  }
  return out;
}

}  // namespace kx::dct
