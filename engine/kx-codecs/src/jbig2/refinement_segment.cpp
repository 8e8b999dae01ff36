// Refinement region segments: the reference is an intermediate region the
// segment refers to (used once), or else the page area under the region.
#include <vector>

#include "jbig2_decoder.h"
#include "refinement_region.h"
#include "segment_fields.h"

namespace kx::jbig2 {
namespace {

// Takes the first referred intermediate region out of the results.
std::optional<Jbig2Bitmap> take_reference(Jbig2Decoder& decoder, std::span<const uint32_t> referred) {
  for (uint32_t n : referred) {
    auto it = decoder.results.find(n);
    if (it == decoder.results.end()) continue;
    if (std::holds_alternative<IntermediateRegion>(it->second)) {
      return std::get<IntermediateRegion>(take_result(decoder, it)).bitmap;
    }
  }
  return std::nullopt;
}

}  // namespace

Status decode_refinement_segment(Jbig2Decoder& decoder, const Segment& segment) {
  const std::span<const uint8_t> d = segment.data;
  KX_TRY_ASSIGN(RegionInfo info, read_region_info(d));
  if (d.size() == kRegionInfoSize) return Error::codec("JBIG2: short refinement region");
  RefinementParams params;
  params.template_id = d[17] & 1;
  params.tpgron = (d[17] & 2) != 0;
  const size_t header = params.template_id == 0 ? 22 : 18;
  if (d.size() < header) return Error::codec("JBIG2: short refinement region");
  if (params.template_id == 0) read_at_pixels(d.subspan(18, 4), params.at);

  // Later rows never change earlier ones: rows below the page are not
  // decoded, and of the page under the region only the rows they read.
  const uint32_t rows = rows_shown(decoder, segment.type, info);
  std::optional<Jbig2Bitmap> reference = take_reference(decoder, segment.referred);
  if (!reference) {
    if (!decoder.page) return Error::codec("JBIG2: refinement without reference");
    const uint32_t read = rows < info.height ? rows + 1 : rows;
    KX_TRY_ASSIGN(reference, decoder.page->extract(info.x, info.y, info.width, read, decoder.max_pixels(),
                                                   decoder.max_bytes()));
  }
  params.reference = &*reference;
  // A region without pixels changes nothing that anyone sees: the decisions
  // a zero-width region makes under typical prediction go to a decoder of
  // its own, and there may be 2^32 rows of them.
  if (info.width == 0 || rows == 0) {
    KX_TRY_ASSIGN(Jbig2Bitmap empty, Jbig2Bitmap::create(info.width, rows, false, decoder.max_pixels(),
                                                         decoder.max_bytes()));
    return place_region(decoder, segment.number, segment.type, info, std::move(empty));
  }
  MqDecoder mq(d.subspan(header));
  std::vector<MqContext> contexts(refinement_context_size(params.template_id));
  KX_TRY_ASSIGN(Jbig2Bitmap bitmap, decode_refinement_region(mq, contexts, info.width, rows, params,
                                                             decoder.max_pixels(), decoder.max_bytes(),
                                                             decoder.work));
  return place_region(decoder, segment.number, segment.type, info, std::move(bitmap));
}

}  // namespace kx::jbig2
