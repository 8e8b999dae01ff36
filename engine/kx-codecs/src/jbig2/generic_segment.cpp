// Generic region segments: the header after the region information, the
// row count of an immediate region of unknown length, and the decoding by
// arithmetic or MMR coding.
#include <algorithm>
#include <vector>

#include "generic_region.h"
#include "jbig2_decoder.h"
#include "segment_fields.h"

namespace kx::jbig2 {

Status decode_generic_segment(Jbig2Decoder& decoder, const Segment& segment) {
  const std::span<const uint8_t> d = segment.data;
  KX_TRY_ASSIGN(RegionInfo info, read_region_info(d));
  if (d.size() == kRegionInfoSize) return Error::codec("JBIG2: short generic region");
  const uint8_t flags = d[17];
  const bool mmr = (flags & 1) != 0;
  GenericParams params;
  params.template_id = (flags >> 1) & 3;
  params.tpgdon = (flags & 8) != 0;
  if ((flags & 0x10) != 0) return Error::unsupported("JBIG2: extended generic templates");
  const size_t header = mmr ? 18 : params.template_id == 0 ? 26 : 20;
  if (d.size() < header) return Error::codec("JBIG2: short generic region");
  params.at = nominal_generic_at(params.template_id);
  if (!mmr) read_at_pixels(d.subspan(18, header - 18), params.at);

  std::span<const uint8_t> coded = d.subspan(header);
  uint32_t height = info.height;
  if (segment.unknown_length && coded.size() >= 4) {
    height = std::min(height, be32(coded.data() + coded.size() - 4));
    coded = coded.first(coded.size() - 4);
  }
  // Later rows never change earlier ones: rows below the page are not decoded.
  height = std::min(height, rows_shown(decoder, segment.type, info));
  Jbig2Bitmap bitmap;
  if (mmr) {
    KX_TRY_ASSIGN(MmrRegion region, decode_mmr_region(coded, info.width, height, decoder.limits, decoder.work));
    bitmap = std::move(region.bitmap);
  } else {
    MqDecoder mq(coded);
    std::vector<MqContext> contexts(generic_context_size(params.template_id));
    KX_TRY_ASSIGN(bitmap, decode_generic_region(mq, contexts, info.width, height, params, decoder.max_pixels(),
                                                decoder.max_bytes(), decoder.work));
  }
  return place_region(decoder, segment.number, segment.type, info, std::move(bitmap));
}

}  // namespace kx::jbig2
