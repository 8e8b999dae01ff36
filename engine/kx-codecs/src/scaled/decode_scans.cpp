// The own decoder's marker walk (T.81 B.2 to B.2.4): tables, frame and
// scans in stream order; sequential scans become sample planes, progressive
// scans update the coefficients; then the planes become the image.
#include <cstring>
#include <optional>
#include <string>

#include "assemble.h"
#include "dct_model.h"
#include "kx/core/worker_pool.h"
#include "kx/codecs/dct_scaled.h"
#include "progressive.h"
#include "scan_plan.h"

namespace kx {
namespace {

using namespace dct;

// Each sequential scan adds one plane, so the plane count doubles as the scan count. Exceeding
// this limit is an error, whereas progressive scans beyond theirs are merely skipped.
constexpr size_t kMaxSequentialScans = 16;
constexpr uint32_t kMaxProgressiveScans = 128;

// What earlier segments leave for later ones. A table or restart interval applies to the scans
// that follow it, and `progressive` is set only by a 0xC2 frame, which decides how later scans are
// handled.
struct WalkState {
  std::optional<Frame> frame;
  HuffmanSlots huffman;
  std::array<QuantTable, 4> quant{};
  uint16_t restart_interval = 0;
  std::vector<std::vector<uint8_t>> planes;
  std::optional<Progressive> progressive;
  uint32_t progressive_scans = 0;
};

bool sequential_or_progressive_sof(uint8_t m) { return m == 0xC0 || m == 0xC1 || m == 0xC2; }
// The gaps matter: 0xC4 defines Huffman tables and has to reach its own branch, while 0xC8 and
// 0xCC are passed over like other unhandled segments.
bool other_sof(uint8_t m) {
  return m == 0xC3 || (m >= 0xC5 && m <= 0xC7) || (m >= 0xC9 && m <= 0xCB) || (m >= 0xCD && m <= 0xCF);
}

// The planes of a progressive frame, one per component, from its
// coefficients.
Status finish_progressive(const DecodeContext& ctx, WalkState& st) {
  Frame& frame = *st.frame;
  for (size_t i = 0; i < frame.components.size(); ++i) {
    Component& c = frame.components[i];
    // Planes cover whole MCUs, so they include the padding blocks at the right and bottom edges.
    const uint64_t wide = frame.mcu_cols * c.h;
    const uint64_t high = frame.mcu_rows * c.v;
    KX_TRY_ASSIGN(std::vector<uint8_t> plane, new_plane(ctx, wide * high));
    reconstruct_component(ctx, *st.progressive, i, st.quant, c.quant_index, plane);
    // The index is taken before the push, so it names the plane appended below. One slot per MCU
    // then describes the plane as a plain raster of blocks.
    c.plane = st.planes.size();
    c.first_slot = 0;
    c.slots_per_mcu = 1;
    c.blocks_wide = wide;
    c.blocks_high = high;
    c.layout = 0;
    st.planes.push_back(std::move(plane));
  }
  return ok_status();
}

// Has two routes: a scan with a usable component order is rearranged inside its own buffer, and
// everything else goes through interleave_planes into a new image. The first route moves the plane
// out of the state, so it can run only once.
Result<DctPixels> assemble(const DecodeContext& ctx, WalkState& st) {
  const Frame& frame = *st.frame;
  if (auto order = scan_component_order(frame, st.planes.size())) {
    const uint64_t width = scaled_size(frame.width, ctx.n);
    const uint64_t height = scaled_size(frame.height, ctx.n);
    const size_t comps = frame.components.size();
    std::vector<uint8_t> plane = std::move(st.planes[0]);
    rearrange_interleaved_scan(plane, *order, frame.mcu_cols, ctx.n);
    const uint64_t full_row = frame.mcu_cols * static_cast<uint64_t>(ctx.n) * comps;
    const uint64_t out_row = width * comps;
    // Drops the padding at the right by packing rows towards the start. With out_row 27 and
    // full_row 36, row 1 moves from 36 to 27 and overlaps itself, hence memmove; ascending order
    // keeps unread rows intact.
    if (out_row < full_row) {
      for (uint64_t r = 1; r < height; ++r) {
        std::memmove(plane.data() + r * out_row, plane.data() + r * full_row, out_row);
      }
    }
    plane.resize(out_row * height);
    return DctPixels{static_cast<uint32_t>(width), static_cast<uint32_t>(height), std::move(plane)};
  }
  KX_TRY_ASSIGN(ScaledImage image, interleave_planes(ctx, frame, st.planes));
  return DctPixels{image.width, image.height, std::move(image.pixels)};
}

}  // namespace

Result<DctPixels> decode_scans(int n, std::span<const uint8_t> data, const DctParams& params, DecodeBudget& budget) {
  return dct::decode_scans_planned(n, data, params, budget, worker_thread_count(), nullptr);
}

// Each pass finds a marker, takes its segment and moves `i` behind it, or behind the entropy data
// for a scan. A stream cut in mid-segment ends the walk without an error, so the scans decoded so
// far can still become an image.
Result<DctPixels> dct::decode_scans_planned(int n, std::span<const uint8_t> data, const DctParams& params,
                                            DecodeBudget& budget, size_t plan_threads, PlanStats* stats) {
  if (data.size() < 2 || data[0] != 0xFF || data[1] != 0xD8) return dct_error("DCT: missing SOI marker");
  DecodeContext ctx;
  ctx.plan_threads = plan_threads;
  ctx.stats = stats;
  ctx.n = n;
  ctx.cosine = idct_cosine_table(n);
  ctx.limits = params.limits;
  ctx.budget = &budget;
  ctx.cancel = params.cancel;
  WalkState st;
  size_t i = 2;
  for (;;) {
    if (cancelled(ctx.cancel)) return cancelled_error("DCT");
    // Bytes that belong to no marker are jumped over, and a run of 0xFF before the marker code
    // counts as fill.
    const uint8_t* ff = static_cast<const uint8_t*>(std::memchr(data.data() + i, 0xFF, data.size() - i));
    if (ff == nullptr) break;
    i = static_cast<size_t>(ff - data.data());
    while (i < data.size() && data[i] == 0xFF) ++i;
    if (i >= data.size()) break;
    const uint8_t m = data[i++];
    // These markers stand alone; reading a length after them would swallow the next segment.
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue;
    if (m == 0xD9) break;
    if (i + 2 > data.size()) break;
    const size_t length = size_t{data[i]} << 8 | data[i + 1];
    // The length counts its own two bytes, so a smaller value would make the payload size wrap.
    if (length < 2) return dct_error("DCT: bad segment length");
    if (i + length > data.size()) break;
    const std::span<const uint8_t> payload = data.subspan(i + 2, length - 2);
    const size_t after = i + length;
    i = after;
    // Past the last scan read, tables serve only scans that are skipped:
    // building them for every repeated scan of a hostile file would cost
    // more than the decode.
    const bool past_read_scans = st.progressive_scans >= kMaxProgressiveScans;
    if (m == 0xC4) {
      if (!past_read_scans) KX_TRY(parse_dht(payload, st.huffman));
    } else if (m == 0xDB) {
      if (!past_read_scans) KX_TRY(parse_dqt(payload, st.quant));
    } else if (m == 0xDD) {
      if (payload.size() < 2) return dct_error("DCT: bad DRI");
      st.restart_interval = static_cast<uint16_t>(payload[0] << 8 | payload[1]);
    } else if (sequential_or_progressive_sof(m)) {
      if (st.frame) return dct_error("DCT: second frame");
      KX_TRY_ASSIGN(Frame frame, parse_sof(payload));
      st.frame = std::move(frame);
      if (m == 0xC2) {
        st.frame->progressive = true;
        // The coefficient store is created with the frame because each later scan updates it in
        // place.
        KX_TRY_ASSIGN(Progressive p, new_progressive(ctx, *st.frame));
        st.progressive = std::move(p);
      }
    } else if (other_sof(m)) {
      return dct_error("DCT: not a sequential or progressive Huffman frame");
    } else if (m == 0xDA && !st.progressive) {
      if (st.planes.size() >= kMaxSequentialScans) return dct_error("DCT: too many scans");
      if (!st.frame) return dct_error("DCT: scan before frame");
      EntropyIndex index = restart_segments(data, after);
      // The last argument is the index this scan's plane gets when it is pushed below.
      KX_TRY_ASSIGN(Scan scan, parse_sos(payload, *st.frame, st.quant, st.huffman, st.restart_interval,
                                         st.planes.size()));
      KX_TRY_ASSIGN(std::vector<uint8_t> plane, decode_scan_plane(ctx, scan, index));
      st.planes.push_back(std::move(plane));
      i = index.resume;
    } else if (m == 0xDA) {
      ++st.progressive_scans;
      const size_t ns = payload.empty() ? 0 : payload[0];
      // The band start follows the count byte and two bytes per component: with one component it
      // is payload[3].
      const bool ac_scan = payload.size() > 2 * ns + 1 && payload[1 + 2 * ns] != 0;
      // With n = 1 only the DC coefficient is kept, so AC scans have nothing to add. Skipped scans
      // still count towards the limit and towards having seen a scan.
      if (payload.empty() || st.progressive_scans > kMaxProgressiveScans || 2 * ns + 1 >= payload.size() ||
          (ac_scan && kept_count(n) < 2)) {
        // Even a skipped scan's entropy data must be stepped over to reach the next marker.
        i = entropy_data_end(data, after);
        continue;
      }
      EntropyIndex index = restart_segments(data, after);
      decode_progressive_scan(*st.progressive, payload, *st.frame, st.quant, st.huffman, st.restart_interval, index,
                              ctx.cancel);
      i = index.resume;
    }
    if (i >= data.size()) break;
  }
  // A progressive scan returns no status when cancelled, so a cancellation in the last one is
  // caught here.
  if (cancelled(ctx.cancel)) return cancelled_error("DCT");
  if (!st.frame) return dct_error("DCT: no frame");
  const Frame& frame = *st.frame;
  const size_t comps = frame.components.size();
  // Checks the output size before the progressive planes are allocated.
  KX_TRY(image_buffer_size(ctx.limits, scaled_size(frame.width, n), scaled_size(frame.height, n), comps, 1));
  if (st.progressive) {
    if (st.progressive_scans == 0) return dct_error("DCT: no scan");
    KX_TRY(finish_progressive(ctx, st));
  }
  if (st.planes.empty()) return dct_error("DCT: no scan");
  return assemble(ctx, st);
}

// Each 8 x 8 block yields n x n samples with n = 8 >> reduction, so reduction 2 turns 8 pixels
// into 2.
Result<DctPixels> decode_dct_scaled(std::span<const uint8_t> data, uint8_t reduction, const DctParams& params,
                                    DecodeBudget& budget) {
  switch (reduction) {
    case 1: return decode_scans(4, data, params, budget);
    case 2: return decode_scans(2, data, params, budget);
    case 3: return decode_scans(1, data, params, budget);
    default: return dct_error("DCT: unsupported scale");
  }
}

}  // namespace kx
