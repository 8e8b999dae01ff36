// ET: the clip of the text shown in a clipping rendering mode since BT.
// Outlines alone clip as a path; with glyph masks from the cache the path's
// coverage and the masks merge into one mask over their union.
#include <algorithm>

#include "kx/core/document.h"
#include "kx/render/render_interpreter.h"

namespace kx {

namespace {

IRect mask_rect(const MaskShape& m) {
  return device_shape_bounds(DeviceShape(m));
}

// Each byte of the glyph mask raises the area mask's byte at its pixel.
void merge_mask(CoverageMask& area, const MaskShape& glyph) {
  const IRect g = mask_rect(glyph);
  const IRect shared = IRect::intersect(g, IRect{area.x0, area.y0, static_cast<int32_t>(area.x0 + area.width),
                                                 static_cast<int32_t>(area.y0 + area.height)});
  for (int32_t y = shared.y0; y < shared.y1; ++y) {
    const uint8_t* src = glyph.mask->bytes.data() + static_cast<size_t>(y - glyph.y) * glyph.mask->width +
                         static_cast<size_t>(shared.x0 - glyph.x);
    uint8_t* dst = area.bytes.data() + static_cast<size_t>(y - area.y0) * area.width +
                   static_cast<size_t>(shared.x0 - area.x0);
    for (int32_t i = 0; i < shared.width(); ++i) dst[i] = std::max(dst[i], src[i]);
  }
}

}  // namespace

void RenderInterpreter::start_text_clip() {
  if (!text_clip_.outlines) text_clip_.outlines.emplace(max_path_edges(doc_->limits()), to_rect(device_rect_));
}

void RenderInterpreter::add_text_clip_outline(const Path& outline, const Matrix& device) {
  start_text_clip();
  EdgeBuilder& edges = *text_clip_.outlines;
  for (const PathSeg& seg : outline.segments()) {
    if (edges.exceeded()) return;  // the clip is lost already
    edges.add_segment(seg, device);
  }
}

void RenderInterpreter::end_text_clip() {
  if (sink_) sink_->on_text_end();
  TextClip clip = std::exchange(text_clip_, TextClip{});
  if (!clip.outlines || sink_) return;
  Result<EdgeList> flattened = std::move(*clip.outlines).finish();
  const bool has_edges = flattened && !flattened->edges.empty();
  if (clip.masks.empty()) {
    if (!has_edges) return push_clip(std::nullopt);
    return push_clip(PathShape{std::make_shared<const EdgeList>(std::move(*flattened)), FillRule::NonZero});
  }

  IRect area = has_edges ? flattened->bounds.round_out() : IRect::zero();
  for (const MaskShape& m : clip.masks) {
    if (m.mask) area = IRect::unite(area, mask_rect(m));
  }
  area = IRect::intersect(area, device_rect_);
  if (area.is_empty()) return push_clip(std::nullopt);
  const EdgeList none;
  Result<CoverageMask> coverage = rasterize_mask_in(has_edges ? *flattened : none, area, doc_->limits());
  if (!coverage) return push_clip(std::nullopt);
  if (!anti_alias_) to_two_level(coverage->bytes);
  for (const MaskShape& m : clip.masks) {
    if (m.mask) merge_mask(*coverage, m);
  }
  auto mask = std::make_shared<const CoverageMask>(std::move(*coverage));
  push_clip(MaskShape{std::move(mask), area.x0, area.y0});
}

}  // namespace kx
