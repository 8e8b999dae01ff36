// The state of one JBIG2 page decode and the per-segment step that builds
// the page: page information, end of stripe and end of page, region
// placement, and the segment results that later segments refer to.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "jbig2_bitmap.h"
#include "jbig2_work.h"
#include "kx/limits.h"
#include "kx/result.h"
#include "segment_header.h"
#include "segment_result.h"

namespace kx::jbig2 {

struct Jbig2Decoder {
  Jbig2Decoder(const Limits& limits, CancelFlag cancel, DeclaredSize declared = {})
      : limits(limits), declared(declared), work(Jbig2Work::for_image(limits, declared, cancel)), kept(limits) {}

  uint64_t max_pixels() const { return limits.pixel_limit; }
  uint64_t max_bytes() const { return limits.alloc_limit; }

  Limits limits;
  // The caller's image size: the page is cut to it.
  DeclaredSize declared;
  Jbig2Work work;
  // The bytes the results hold: all of them together stay within the
  // allocation limit, however many dictionaries a stream keeps.
  DecodeBudget kept;
  std::optional<Error> deferred;  // the first non-fatal error of a segment
  std::optional<Jbig2Bitmap> page;
  bool page_default_pixel = false;
  bool height_unknown = false;
  std::optional<uint32_t> selected_page;
  std::unordered_map<uint32_t, SegmentResult> results;
  uint32_t regions_placed = 0;
  bool finished = false;
  // The page size the data claimed before the cut to `declared`.
  uint32_t coded_width = 0;
  uint32_t coded_height = 0;
};

// The region segment information that opens every region segment.
struct RegionInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t x = 0;
  uint32_t y = 0;
  uint8_t op = kOr;
};

inline constexpr size_t kRegionInfoSize = 17;

bool is_intermediate(uint8_t type);

// The rows of a region of this type that can show on the page as the
// caller declared it: all of an intermediate region (a later refinement
// reads it whole), those above the declared height of an immediate one.
uint32_t rows_shown(const Jbig2Decoder& decoder, uint8_t type, const RegionInfo& info);
// The part of a region that can show, as a cap on its bitmap (at least one
// pixel a side), for regions whose pixels do not depend on the pixels right
// of or below them (text and halftone regions).
DeclaredSize shown_part(const Jbig2Decoder& decoder, uint8_t type, const RegionInfo& info);

// Codec "JBIG2: short region segment" for data of 16 bytes or fewer.
Result<RegionInfo> read_region_info(std::span<const uint8_t> data);

// What a kept bitmap holds beyond its pixel bytes: the record and, when
// shared, its control block and the pointer to it.
inline constexpr uint64_t kKeptBitmapOverhead = 128;

// Keeps `result` under the segment number (replacing an earlier one),
// charging its bytes to the decoder's kept memory; LimitExceeded when they
// do not fit.
Status store_result(Jbig2Decoder& decoder, uint32_t number, SegmentResult result);
// Takes the result out of the map, its bytes released.
SegmentResult take_result(Jbig2Decoder& decoder, std::unordered_map<uint32_t, SegmentResult>::iterator at);

// Decodes one segment into the decoder.
Status decode_segment(Jbig2Decoder& decoder, const Segment& segment);

// Stores an intermediate region, or combines an immediate one into the page
// (making or growing the page as needed).
Status place_region(Jbig2Decoder& decoder, uint32_t number, uint8_t type, const RegionInfo& info,
                    Jbig2Bitmap bitmap);

// The most symbols a text region or a symbol dictionary may use.
inline constexpr size_t kMaxSymbols = size_t{1} << 20;

// The symbols of every referred symbol dictionary, in referred order; cut
// after kMaxSymbols + 1.
std::vector<SharedBitmap> referred_symbols(const Jbig2Decoder& decoder, std::span<const uint32_t> referred);
// The custom tables of the referred tables segments, in referred order.
std::vector<const HuffmanTable*> referred_tables(const Jbig2Decoder& decoder, std::span<const uint32_t> referred);

// Each segment kind's handler.
Status decode_page_information(Jbig2Decoder& decoder, const Segment& segment);
Status decode_end_of_stripe(Jbig2Decoder& decoder, const Segment& segment);
Status decode_table_segment(Jbig2Decoder& decoder, const Segment& segment);
Status decode_generic_segment(Jbig2Decoder& decoder, const Segment& segment);
Status decode_refinement_segment(Jbig2Decoder& decoder, const Segment& segment);
Status decode_text_segment(Jbig2Decoder& decoder, const Segment& segment);
Status decode_symbol_segment(Jbig2Decoder& decoder, const Segment& segment);
Status decode_pattern_segment(Jbig2Decoder& decoder, const Segment& segment);
Status decode_halftone_segment(Jbig2Decoder& decoder, const Segment& segment);

}  // namespace kx::jbig2
