/*
 * Turns the segments of a JBIG2 stream into one page and hands it out as a one-bit raster. The
 * optional globals run first through the same decoder as the stream, so the results they store are
 * there when the stream's segments refer to them. Damage in a single segment is set aside while
 * the rest is decoded, and its error is returned only when no page or no region came of it. The
 * page is moved out of the decoder, so a decoder serves one decode.
 */
#include <algorithm>

#include "jbig2_decoder.h"
#include "jbig2_page.h"
#include "kx/codecs/jbig2.h"

namespace kx {
namespace jbig2 {
namespace {

// Limits and a stop request end the whole decode; any other failure of a
// segment is kept (the first one) and the next segment decoded.
bool is_fatal(const Error& e) { return e.kind() == ErrorKind::LimitExceeded || e.kind() == ErrorKind::Other; }

Status run_segments(Jbig2Decoder& decoder, const std::vector<Segment>& segments) {
  for (const Segment& s : segments) {
    if (decoder.finished) break;
    // Segments of page 0 belong to no single page and are decoded whichever page is selected. The
    // first page information segment (type 48) with another number selects its page: after one for
    // page 2, segments of page 3 are passed over. Until then, segments of every page are decoded.
    if (s.page != 0) {
      if (decoder.selected_page && *decoder.selected_page != s.page) continue;
      if (!decoder.selected_page && s.type == 48) decoder.selected_page = s.page;
    }
    Status st = decode_segment(decoder, s);
    if (st.ok()) continue;
    if (is_fatal(st.error())) return st;
    if (!decoder.deferred) decoder.deferred = std::move(st).error();
  }
  return ok_status();
}

}  // namespace

Result<Jbig2Bitmap> decode_jbig2_page(std::span<const uint8_t> data,
                                      std::optional<std::span<const uint8_t>> globals, const Limits& limits,
                                      CancelFlag cancel) {
  Jbig2Decoder decoder(limits, cancel);
  return decode_page_with(decoder, data, globals);
}

Result<Jbig2Bitmap> decode_page_with(Jbig2Decoder& decoder, std::span<const uint8_t> data,
                                     std::optional<std::span<const uint8_t>> globals) {
  if (globals) {
    // Globals that do not split are ignored: the page may not need them.
    Result<std::vector<Segment>> global_segments = split_segments(*globals);
    if (global_segments) KX_TRY(run_segments(decoder, *global_segments));
  }
  KX_TRY_ASSIGN(std::vector<Segment> segments, split_segments(data));
  KX_TRY(run_segments(decoder, segments));
  if (!decoder.page) {
    if (decoder.deferred) return std::move(*decoder.deferred);
    return Error::codec("JBIG2: no page information segment");
  }
  if (decoder.page->width == 0 || decoder.page->height == 0) return Error::codec("JBIG2: empty page");
  // One placed region is enough to return the page in spite of a kept error.
  if (decoder.deferred && decoder.regions_placed == 0) return std::move(*decoder.deferred);
  return std::move(*decoder.page);
}

}  // namespace jbig2

Result<CodecRaster> decode_jbig2(std::span<const uint8_t> data, std::optional<std::span<const uint8_t>> globals,
                                 const Limits& limits, CancelFlag cancel, DeclaredSize declared) {
  return run_guarded<CodecRaster>("JBIG2", [&]() -> Result<CodecRaster> {
    jbig2::Jbig2Decoder decoder(limits, cancel, declared);
    KX_TRY_ASSIGN(jbig2::Jbig2Bitmap page, jbig2::decode_page_with(decoder, data, globals));
    CodecRaster out;
    out.width = page.width;
    out.height = page.height;
    // The maximum keeps the coded size from falling below the raster's own.
    out.coded_width = std::max(decoder.coded_width, page.width);
    out.coded_height = std::max(decoder.coded_height, page.height);
    out.components = 1;
    out.bits_per_component = 1;
    out.pixels = std::move(page.data);
    // JBIG2 paints 1 as black; PDF's image samples read 0 as black.
    for (uint8_t& b : out.pixels) b = static_cast<uint8_t>(~b);
    return out;
  });
}

}  // namespace kx
