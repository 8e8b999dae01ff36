/*
 * Routes each segment to its handler by type and maintains the two things segments build up: the
 * page and the map of results under their segment numbers. Page information normally creates the
 * page, and a region arriving earlier creates one from its own extent. While the height is
 * unknown, stripes and regions add rows before anything is composed on them. Results are charged
 * to the kept budget when stored and released when replaced or taken, so a stored result must not
 * change its size in between.
 */
#include <algorithm>

#include "jbig2_decoder.h"
#include "segment_fields.h"

namespace kx::jbig2 {
namespace {

// Region positions and sizes come straight from the data; a wrapped sum would make a far region
// look as if it ended near the top or left.
uint32_t saturating_sum32(uint32_t a, uint32_t b) { return b > UINT32_MAX - a ? UINT32_MAX : a + b; }

// Capacity, not size, since spare room in the vector occupies memory too.
uint64_t bitmap_bytes(const Jbig2Bitmap& b) { return b.data.capacity() + kKeptBitmapOverhead; }

uint64_t shared_bytes(const std::vector<SharedBitmap>& bitmaps) {
  uint64_t n = 0;
  for (const SharedBitmap& b : bitmaps) n += bitmap_bytes(*b);
  return n;
}

// The bytes a result holds (shared symbols are counted with every
// dictionary that exports them: an upper bound).
uint64_t result_bytes(const SegmentResult& r) {
  struct Bytes {
    uint64_t operator()(const SymbolDictionary& d) const {
      return shared_bytes(d.symbols) + d.generic_contexts.size() + d.refinement_contexts.size();
    }
    uint64_t operator()(const PatternDictionary& d) const { return shared_bytes(d.patterns); }
    uint64_t operator()(const HuffmanTable& t) const { return t.lines().size() * sizeof(HuffmanLine) + 512; }
    uint64_t operator()(const IntermediateRegion& r) const { return bitmap_bytes(r.bitmap); }
  };
  return std::visit(Bytes{}, r);
}

// The part of [start, start + length) before `bound`; 0 for no bound.
uint32_t part_before(uint32_t bound, uint32_t start, uint32_t length) {
  if (bound == 0) return length;
  // With bound 100, a length of 30 from 90 leaves 10, and any length from 100 on leaves 0.
  return start >= bound ? 0 : std::min(length, bound - start);
}

}  // namespace

// The intermediate forms of text, halftone, generic and refinement regions, in that order; the
// other region types in decode_segment go straight to the page.
bool is_intermediate(uint8_t type) { return type == 4 || type == 20 || type == 36 || type == 40; }

uint32_t rows_shown(const Jbig2Decoder& decoder, uint8_t type, const RegionInfo& info) {
  return is_intermediate(type) ? info.height : part_before(decoder.declared.height, info.y, info.height);
}

DeclaredSize shown_part(const Jbig2Decoder& decoder, uint8_t type, const RegionInfo& info) {
  const uint32_t columns = is_intermediate(type) ? info.width : part_before(decoder.declared.width, info.x, info.width);
  // A side of 0 would read as no declared size, so a region wholly outside the image still gets a
  // cap of one pixel.
  return {std::max<uint32_t>(columns, 1), std::max<uint32_t>(rows_shown(decoder, type, info), 1)};
}

Result<RegionInfo> read_region_info(std::span<const uint8_t> data) {
  if (data.size() < kRegionInfoSize) return Error::codec("JBIG2: short region segment");
  RegionInfo info;
  info.width = be32(data.data());
  info.height = be32(data.data() + 4);
  info.x = be32(data.data() + 8);
  info.y = be32(data.data() + 12);
  info.op = data[16] & 7;  // 5 to 7 combine as OR
  return info;
}

Status decode_segment(Jbig2Decoder& decoder, const Segment& segment) {
  // Charged ahead of the switch so that skipped types pay too.
  KX_TRY(decoder.work.charge(Jbig2Work::kSegmentCost));
  switch (segment.type) {
    case 0: return decode_symbol_segment(decoder, segment);
    case 4: case 6: case 7: return decode_text_segment(decoder, segment);
    case 16: return decode_pattern_segment(decoder, segment);
    case 20: case 22: case 23: return decode_halftone_segment(decoder, segment);
    case 36: case 38: case 39: return decode_generic_segment(decoder, segment);
    case 40: case 42: case 43: return decode_refinement_segment(decoder, segment);
    case 48: return decode_page_information(decoder, segment);
    // run_segments checks this flag before each segment, so nothing after the end of the page is
    // decoded.
    case 49: case 51: decoder.finished = true; return ok_status();
    case 50: return decode_end_of_stripe(decoder, segment);
    case 53: return decode_table_segment(decoder, segment);
    default: return ok_status();  // profiles, extensions and reserved types carry nothing for us
  }
}

Status decode_page_information(Jbig2Decoder& decoder, const Segment& segment) {
  const std::span<const uint8_t> d = segment.data;
  if (d.size() <= 18) return Error::codec("JBIG2: short page information");
  // This also holds for a page that an earlier region created: its size and default pixel stay as
  // they are.
  if (decoder.page) return ok_status();  // only the first one counts
  uint32_t width = be32(d.data());
  uint32_t height = be32(d.data() + 4);
  // All ones mean that the height is not known yet: the page starts with no rows and gains them
  // from stripes and regions.
  decoder.height_unknown = height == 0xFFFFFFFF;
  if (decoder.height_unknown) height = 0;
  // Recorded before the cut below, so that the caller learns the size the data claimed.
  decoder.coded_width = width;
  decoder.coded_height = height;
  width = decoder.declared.cap_width(width);
  height = decoder.declared.cap_height(height);
  // Remembered beyond the creation because rows added later must have the same colour.
  decoder.page_default_pixel = (d[16] & 4) != 0;
  KX_TRY_ASSIGN(Jbig2Bitmap page, Jbig2Bitmap::create(width, height, decoder.page_default_pixel,
                                                      decoder.max_pixels(), decoder.max_bytes()));
  decoder.page = std::move(page);
  return ok_status();
}

Status decode_end_of_stripe(Jbig2Decoder& decoder, const Segment& segment) {
  if (segment.data.size() <= 3) return Error::codec("JBIG2: truncated segment header");
  // With a known height the page already has all its rows.
  if (!decoder.page || !decoder.height_unknown) return ok_status();
  const uint32_t end_row = be32(segment.data.data());
  // The segment names the stripe's last row, counted from 0: row 99 means 100 rows. The largest
  // value saturates instead of wrapping to 0 rows.
  const uint32_t rows = saturating_sum32(end_row, 1);
  decoder.coded_height = std::max(decoder.coded_height, rows);
  return decoder.page->grow_height(decoder.declared.cap_height(rows), decoder.page_default_pixel,
                                   decoder.max_pixels(), decoder.max_bytes());
}

Status place_region(Jbig2Decoder& decoder, uint32_t number, uint8_t type, const RegionInfo& info,
                    Jbig2Bitmap bitmap) {
  // Counted before any step that can fail, intermediate regions included; decode_page_with reads
  // it to choose between the page and a kept error.
  ++decoder.regions_placed;
  if (is_intermediate(type)) {
    return store_result(decoder, number, IntermediateRegion{std::move(bitmap)});
  }
  // The page extent follows the bitmap, which may have been cut to the part that shows, while the
  // coded size follows the region's claimed size in `info`.
  const uint32_t right = saturating_sum32(info.x, bitmap.width);
  const uint32_t bottom = saturating_sum32(info.y, bitmap.height);
  decoder.coded_height = std::max(decoder.coded_height, saturating_sum32(info.y, info.height));
  if (!decoder.page) {
    decoder.coded_width = std::max(decoder.coded_width, saturating_sum32(info.x, info.width));
    KX_TRY_ASSIGN(Jbig2Bitmap page,
                  Jbig2Bitmap::create(decoder.declared.cap_width(right), decoder.declared.cap_height(bottom), false,
                                      decoder.max_pixels(), decoder.max_bytes()));
    decoder.page = std::move(page);
    decoder.page_default_pixel = false;
    // The page made from this region is final in height: later regions are clipped to it.
    decoder.height_unknown = false;
  } else if (decoder.height_unknown) {
    // The rows must exist before compose, which drops whatever lies outside the page.
    KX_TRY(decoder.page->grow_height(decoder.declared.cap_height(bottom), decoder.page_default_pixel,
                                     decoder.max_pixels(), decoder.max_bytes()));
  }
  // The whole bitmap is paid for, even where clipping leaves little of it to combine.
  KX_TRY(decoder.work.charge(uint64_t{bitmap.width} * bitmap.height));
  decoder.page->compose(bitmap, info.x, info.y, info.op);
  return ok_status();
}

Status store_result(Jbig2Decoder& decoder, uint32_t number, SegmentResult result) {
  // The new result is charged before an old one under the same number is released, so a
  // replacement needs room for both. If the charge fails, the old one stays in place.
  KX_TRY(decoder.kept.charge(result_bytes(result)));
  auto it = decoder.results.find(number);
  if (it == decoder.results.end()) {
    decoder.results.emplace(number, std::move(result));
  } else {
    decoder.kept.release(result_bytes(it->second));
    it->second = std::move(result);
  }
  return ok_status();
}

// `at` must point to an entry, not to the end, and is invalid afterwards. The bytes are counted on
// the moved-out result, which now owns them.
SegmentResult take_result(Jbig2Decoder& decoder, std::unordered_map<uint32_t, SegmentResult>::iterator at) {
  SegmentResult r = std::move(at->second);
  decoder.results.erase(at);
  decoder.kept.release(result_bytes(r));
  return r;
}

std::vector<SharedBitmap> referred_symbols(const Jbig2Decoder& decoder, std::span<const uint32_t> referred) {
  std::vector<SharedBitmap> out;
  for (uint32_t n : referred) {
    auto it = decoder.results.find(n);
    // A number without a stored result, or with one of another kind, adds no symbols and raises no
    // error here.
    if (it == decoder.results.end()) continue;
    if (const auto* dict = std::get_if<SymbolDictionary>(&it->second)) {
      // One large dictionary referred to many times must not make a list
      // of billions: one symbol past the most any user takes is enough to
      // make it refuse.
      const size_t room = kMaxSymbols + 1 - out.size();
      const size_t take = std::min(room, dict->symbols.size());
      out.insert(out.end(), dict->symbols.begin(), dict->symbols.begin() + static_cast<ptrdiff_t>(take));
      if (out.size() > kMaxSymbols) break;
    }
  }
  return out;
}

// The pointers lead into the decoder's result map. Storing other segments does not move them, but
// taking or replacing an entry ends the use of its pointer.
std::vector<const HuffmanTable*> referred_tables(const Jbig2Decoder& decoder, std::span<const uint32_t> referred) {
  std::vector<const HuffmanTable*> out;
  for (uint32_t n : referred) {
    auto it = decoder.results.find(n);
    if (it == decoder.results.end()) continue;
    if (const auto* table = std::get_if<HuffmanTable>(&it->second)) out.push_back(table);
  }
  return out;
}

}  // namespace kx::jbig2
