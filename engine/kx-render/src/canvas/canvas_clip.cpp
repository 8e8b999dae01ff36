// The clip stack of a canvas: entries made from rectangles, paths and
// masks, their masks shared while a nested clip leaves the coverage as it
// is, and clips of one graphics state folded into one entry.
#include <algorithm>
#include <string>

#include "clip_masks.h"
#include "kx/render/canvas.h"
#include "rect_coverage.h"
#include "span_compositor.h"

namespace kx {

namespace {

Rect rect_of(const IRect& r) {
  return {static_cast<float>(r.x0), static_cast<float>(r.y0), static_cast<float>(r.x1), static_cast<float>(r.y1)};
}

Rect intersect_rects(const Rect& a, const Rect& b) {
  const Rect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.is_empty() ? Rect::zero() : r;
}

// Whether `child` over its rect holds exactly the parent's bytes there.
bool same_bytes(const Canvas::ClipEntry& parent, const Canvas::ClipMask& child) {
  const size_t w = static_cast<size_t>(child.rect.width());
  for (int32_t y = child.rect.y0; y < child.rect.y1; ++y) {
    const uint8_t* mine = child.bytes.data() + static_cast<size_t>(y - child.rect.y0) * w;
    if (!std::equal(mine, mine + w, parent.mask_row(y, child.rect.x0))) return false;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> Canvas::ClipEntry::mask_bytes() const {
  std::vector<uint8_t> out;
  if (!mask) return out;
  const size_t w = static_cast<size_t>(rect.width());
  out.reserve(w * static_cast<size_t>(rect.height()));
  for (int32_t y = rect.y0; y < rect.y1; ++y) out.insert(out.end(), mask_row(y, rect.x0), mask_row(y, rect.x0) + w);
  return out;
}

std::shared_ptr<Canvas::ClipMask> Canvas::new_clip_mask(const IRect& r) {
  const uint64_t bytes = uint64_t(r.width()) * uint64_t(r.height());
  if (clip_mask_bytes_ + bytes > clip_mask_limit_) {
    fail(Error::limit("clip masks need more than " + std::to_string(clip_mask_limit_) + " bytes (" +
                      std::to_string(clip_depth_) + " clips nested)"));
    return nullptr;
  }
  clip_mask_bytes_ += bytes;
  auto mask = std::make_shared<ClipMask>();
  mask->rect = r;
  return mask;
}

bool Canvas::owns_mask(size_t index) const {
  const ClipEntry& e = clips_[index];
  return e.mask && (index == 0 || e.mask != clips_[index - 1].mask);
}

Canvas::ClipEntry Canvas::make_clip(const DeviceShape& shape, const IRect& bounds, const ClipEntry& parent) {
  ClipEntry entry;
  IRect on_frame = IRect::intersect(IRect::intersect(parent.frame, bounds), device_shape_bounds(shape));
  const auto* rs = std::get_if<RectShape>(&shape);
  std::optional<Rect> rr;
  if (rs) {
    rr = rect_for_coverage({rs->x0, rs->y0, rs->x1, rs->y1}, anti_alias_);
    // Rectangles inside rectangles are one rectangle: the same or a larger
    // one changes nothing, and the edges of both falling in one pixel are
    // covered as the intersection, not as the product of two fractions.
    if (parent.area) {
      *rr = intersect_rects(*rr, *parent.area);
      on_frame = IRect::intersect(on_frame, rr->round_out());
      entry.area = rr;
    }
  }
  const IRect r = IRect::intersect(on_frame, rect());
  if (r.is_empty() || (rr && rr->is_empty())) return ClipEntry{};
  entry.rect = r;
  entry.frame = on_frame;

  if (rr && parent.area && *rr == *parent.area) {
    // The same rectangle again (or a larger one): nothing changes.
    entry.mask = parent.mask;
    entry.has_mask = parent.has_mask;
    return entry;
  }
  if (rr && rect_covers_fully(*rr, r)) {
    // Covered fully wherever it can draw: the parent's coverage stands
    // (a page-sized clip, the same rectangle again, a rectangle holding a
    // path clip's area).
    if (!parent.area) {
      entry.mask = parent.mask;
      entry.has_mask = parent.has_mask;
    }
    return entry;
  }

  if (entry.area) {
    // Made when something is drawn through it: in a run of rectangles only
    // the innermost is.
    entry.has_mask = true;
    return entry;
  }
  std::shared_ptr<ClipMask> mask = new_clip_mask(r);
  if (!mask) return ClipEntry{};
  if (rr) {
    fill_rect_mask(*rr, r, rect_rows_, mask->bytes);
  } else {
    mask->bytes.assign(size_t(r.width()) * size_t(r.height()), 0);
    if (const auto* ms = std::get_if<MaskShape>(&shape)) {
      copy_mask_shape(*ms, r, mask->bytes.data());
    } else if (!rasterise_path_mask(std::get<PathShape>(shape), on_frame, r, mask->bytes.data())) {
      entry.mask = std::move(mask);  // stopped part-way: the canvas draws nothing more
      entry.has_mask = true;
      return entry;
    }
  }
  if (parent.has_mask) {
    for (int32_t y = r.y0; y < r.y1; ++y) {
      multiply_bytes(mask->bytes.data() + size_t(y - r.y0) * size_t(r.width()), parent.mask_row(y, r.x0),
                     size_t(r.width()));
    }
  }

  const std::vector<uint8_t>& bytes = mask->bytes;
  const bool clear = std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
  const bool full = !clear && !parent.has_mask && std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 255; });
  const bool unchanged = !clear && parent.has_mask && same_bytes(parent, *mask);
  entry.mask = std::move(mask);
  entry.has_mask = true;
  if (clear || full || unchanged) clip_mask_bytes_ -= entry.mask->bytes.size();
  if (clear) return ClipEntry{};
  if (full || unchanged) {
    // A path covering every pixel it can draw is its rectangle there; one
    // that leaves the parent's bytes as they are holds the parent's mask.
    entry.mask.reset();
    entry.has_mask = unchanged;
    if (unchanged) entry.mask = parent.mask;
    if (full) entry.area = rect_of(r);
  }
  return entry;
}

void Canvas::settle_clip() {
  ClipEntry& entry = clips_.back();
  if (!entry.has_mask || entry.mask || stopped_) return;
  std::shared_ptr<ClipMask> mask = new_clip_mask(entry.rect);
  if (!mask) return;
  fill_rect_mask(*entry.area, entry.rect, rect_rows_, mask->bytes);
  entry.mask = std::move(mask);
}

void Canvas::push_clip(const DeviceShape& shape, const IRect& bounds, bool retires_parent) {
  // A rectangle inside a rectangle needs only its parent's rectangle.
  if (!std::holds_alternative<RectShape>(shape)) settle_clip();
  ++clip_depth_;
  ClipEntry entry = make_clip(shape, bounds, clips_.back());
  // The canvas's own entry is never replaced.
  if (retires_parent && clips_.size() > 1) {
    ClipEntry& parent = clips_.back();
    // A shared mask stays held by the entry taking the parent's place.
    if (owns_mask(clips_.size() - 1) && entry.mask != parent.mask) clip_mask_bytes_ -= parent.mask->bytes.size();
    entry.pops = parent.pops + 1;
    parent = std::move(entry);
    return;
  }
  clips_.push_back(std::move(entry));
}

void Canvas::pop_clip() {
  if (clip_depth_ < 2) return;
  --clip_depth_;
  ClipEntry& entry = clips_.back();
  if (--entry.pops != 0) return;
  if (owns_mask(clips_.size() - 1)) clip_mask_bytes_ -= entry.mask->bytes.size();
  clips_.pop_back();
}

}  // namespace kx
