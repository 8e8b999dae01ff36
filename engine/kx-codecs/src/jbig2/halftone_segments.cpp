// Pattern dictionaries and halftone regions: the collective pattern bitmap
// cut into patterns, and halftone regions drawn from gray-coded bitplanes
// over a grid of cells.
#include <algorithm>
#include <memory>
#include <vector>

#include "generic_region.h"
#include "halftone_grid.h"
#include "jbig2_decoder.h"
#include "segment_fields.h"

namespace kx::jbig2 {
namespace {

constexpr uint32_t kMaxGrayMax = 0x100000;

const PatternDictionary* referred_patterns(const Jbig2Decoder& decoder, std::span<const uint32_t> referred) {
  for (uint32_t n : referred) {
    auto it = decoder.results.find(n);
    if (it == decoder.results.end()) continue;
    if (const auto* dict = std::get_if<PatternDictionary>(&it->second)) return dict;
  }
  return nullptr;
}

// Bits needed for the values 0 to count - 1: 0 for one value.
unsigned bits_for(size_t count) {
  unsigned bits = 0;
  while ((size_t{1} << bits) < count) ++bits;
  return bits;
}

// The HBPP gray-scale planes of a halftone region, gray-coded, most
// significant first.
Result<std::vector<Jbig2Bitmap>> decode_gray_planes(Jbig2Decoder& decoder, std::span<const uint8_t> coded,
                                                    const HalftoneGrid& grid, unsigned plane_count, bool mmr,
                                                    uint8_t template_id, const Jbig2Bitmap* skip) {
  std::vector<Jbig2Bitmap> planes;
  planes.reserve(plane_count);
  if (mmr) {
    size_t used = 0;
    for (unsigned j = 0; j < plane_count; ++j) {
      KX_TRY_ASSIGN(MmrRegion plane, decode_mmr_region(coded.subspan(std::min(used, coded.size())), grid.width,
                                                       grid.height, decoder.limits, decoder.work));
      used += plane.bytes_used;
      planes.push_back(std::move(plane.bitmap));
    }
    return planes;
  }
  // One decoder and one context array for all planes: the probabilities
  // carry from plane to plane.
  MqDecoder mq(coded);
  std::vector<MqContext> contexts(generic_context_size(template_id));
  GenericParams params;
  params.template_id = template_id;
  params.skip = skip;
  params.at = {AtPixel{template_id <= 1 ? 3 : 2, -1}, AtPixel{-3, -1}, AtPixel{2, -2}, AtPixel{-2, -2}};
  for (unsigned j = 0; j < plane_count; ++j) {
    KX_TRY_ASSIGN(Jbig2Bitmap plane, decode_generic_region(mq, contexts, grid.width, grid.height, params,
                                                           decoder.max_pixels(), decoder.max_bytes(), decoder.work));
    planes.push_back(std::move(plane));
  }
  return planes;
}

}  // namespace

Status decode_pattern_segment(Jbig2Decoder& decoder, const Segment& segment) {
  const std::span<const uint8_t> d = segment.data;
  if (d.size() <= 6) return Error::codec("JBIG2: short pattern dictionary");
  const bool mmr = (d[0] & 1) != 0;
  const uint8_t template_id = (d[0] >> 1) & 3;
  const uint32_t pattern_w = d[1];
  const uint32_t pattern_h = d[2];
  const uint32_t gray_max = be32(d.data() + 3);
  if (pattern_w == 0 || pattern_h == 0 || gray_max >= kMaxGrayMax) {
    return Error::codec("JBIG2: bad pattern dictionary header");
  }
  const uint32_t count = gray_max + 1;
  const uint32_t width = count * pattern_w;  // at most 2^20 x 255: no overflow
  const std::span<const uint8_t> coded = d.subspan(7);
  Jbig2Bitmap collective;
  if (mmr) {
    KX_TRY_ASSIGN(MmrRegion region, decode_mmr_region(coded, width, pattern_h, decoder.limits, decoder.work));
    collective = std::move(region.bitmap);
  } else {
    MqDecoder mq(coded);
    std::vector<MqContext> contexts(generic_context_size(template_id));
    GenericParams params;
    params.template_id = template_id;
    params.at = {AtPixel{-static_cast<int32_t>(pattern_w), 0}, AtPixel{-3, -1}, AtPixel{2, -2}, AtPixel{-2, -2}};
    KX_TRY_ASSIGN(collective, decode_generic_region(mq, contexts, width, pattern_h, params, decoder.max_pixels(),
                                                    decoder.max_bytes(), decoder.work));
  }
  // A million tiny patterns cost far more than their pixels: refuse a
  // dictionary that could not be kept before cutting it up.
  const uint64_t pattern_bytes = uint64_t{(pattern_w + 7) / 8} * pattern_h + kKeptBitmapOverhead;
  if (uint64_t{count} * pattern_bytes > decoder.kept.remaining()) {
    return Error::limit("JBIG2: pattern dictionary exceeds limits");
  }
  KX_TRY(decoder.work.charge(uint64_t{count} * (uint64_t{pattern_w} * pattern_h + Jbig2Work::kSegmentCost / 4)));
  PatternDictionary dict;
  dict.patterns.reserve(count);
  for (uint32_t g = 0; g < count; ++g) {
    KX_TRY_ASSIGN(Jbig2Bitmap pattern, collective.extract(g * pattern_w, 0, pattern_w, pattern_h,
                                                          decoder.max_pixels(), decoder.max_bytes()));
    dict.patterns.push_back(std::make_shared<const Jbig2Bitmap>(std::move(pattern)));
  }
  return store_result(decoder, segment.number, std::move(dict));
}

Status decode_halftone_segment(Jbig2Decoder& decoder, const Segment& segment) {
  const std::span<const uint8_t> d = segment.data;
  KX_TRY_ASSIGN(RegionInfo info, read_region_info(d));
  const PatternDictionary* dict = referred_patterns(decoder, segment.referred);
  if (dict == nullptr) return Error::codec("JBIG2: halftone without pattern dictionary");
  if (d.size() < 38) return Error::codec("JBIG2: short halftone region");
  const uint8_t flags = d[17];
  const bool mmr = (flags & 1) != 0;
  const uint8_t template_id = (flags >> 1) & 3;
  const bool enable_skip = (flags & 8) != 0;
  const uint8_t op = (flags >> 4) & 7;
  const bool default_pixel = (flags & 0x80) != 0;
  HalftoneGrid grid;
  grid.width = be32(d.data() + 18);
  grid.height = be32(d.data() + 22);
  grid.x = be32s(d.data() + 26);
  grid.y = be32s(d.data() + 30);
  grid.rx = be16(d.data() + 34);
  grid.ry = be16(d.data() + 36);

  // Cells outside the part that shows are drawn and cut.
  const DeclaredSize kept = shown_part(decoder, segment.type, info);
  KX_TRY_ASSIGN(Jbig2Bitmap region, Jbig2Bitmap::create(kept.cap_width(info.width), kept.cap_height(info.height),
                                                        default_pixel, decoder.max_pixels(), decoder.max_bytes()));
  // Shared, not copied: the dictionary stays in the results meanwhile.
  const std::vector<SharedBitmap> patterns = dict->patterns;
  if (patterns.empty()) return Error::codec("JBIG2: halftone without patterns");
  const unsigned plane_count = bits_for(patterns.size());
  KX_TRY(decoder.limits.check_pixels(grid.width, grid.height));
  // Every cell of a coded plane takes some data; a grid far larger than
  // the data can only be hostile.
  if (uint64_t{grid.width} * grid.height > uint64_t{65536} * (d.size() - 37)) {
    return Error::codec("JBIG2: halftone grid too large for data");
  }
  // A grid without cells draws nothing. Its other side may still be 2^32 - 1,
  // which the row loops below would walk through doing no work that counts.
  if (grid.width == 0 || grid.height == 0) {
    return place_region(decoder, segment.number, segment.type, info, std::move(region));
  }
  std::optional<Jbig2Bitmap> skip;
  if (enable_skip) {
    KX_TRY_ASSIGN(skip, halftone_skip_bitmap(grid, patterns[0]->width, patterns[0]->height, info.width,
                                             info.height, decoder.max_pixels(), decoder.max_bytes()));
  }
  KX_TRY_ASSIGN(std::vector<Jbig2Bitmap> planes,
                decode_gray_planes(decoder, d.subspan(38), grid, plane_count, mmr, template_id,
                                   skip ? &*skip : nullptr));
  gray_code_to_binary(planes);
  KX_TRY(draw_halftone_cells(region, grid, planes, patterns, op, decoder.work));
  return place_region(decoder, segment.number, segment.type, info, std::move(region));
}

}  // namespace kx::jbig2
