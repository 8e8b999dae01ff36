// Transparency groups and soft masks: group layers opened and composited
// into the layer below, and soft masks drawn on canvases of their own and
// reduced to one byte a pixel.
#include <algorithm>
#include <array>
#include <cstring>

#include "group_alpha.h"
#include "kx/render/byte_math.h"
#include "kx/render/canvas.h"
#include "kx/render/colour_convert.h"
#include "kx/render/soft_mask.h"
#include "kx/render/span_blend.h"
#include "span_compositor.h"

namespace kx {
namespace {

size_t layer_offset(const Canvas::Layer& l, int32_t y, int32_t x) {
  return static_cast<size_t>(y - l.rect.y0) * static_cast<size_t>(l.rect.width()) + static_cast<size_t>(x - l.rect.x0);
}

// A layer blended in DeviceCMYK gets its colour from its CMYK plane.
void rebuild_from_cmyk(Canvas::Layer& l) {
  const std::vector<uint8_t>& plane = *l.cmyk;
  const size_t pixels = std::min(l.pixels.size(), plane.size()) / 4;
  for (size_t i = 0; i < pixels; ++i) {
    uint8_t* p = l.pixels.data() + 4 * i;
    const uint32_t a = p[3];
    if (a == 0) {
      p[0] = p[1] = p[2] = 0;
      continue;
    }
    uint32_t cmyk = 0;
    for (int k = 0; k < 4; ++k) {
      const uint32_t v = std::min<uint32_t>(255, (plane[4 * i + k] * 255u + a / 2) / a);
      cmyk |= v << (8 * k);
    }
    const uint32_t rgb = cmyk8_to_rgb8(cmyk);
    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(mul255(rgb >> (8 * c) & 0xFF, a));
  }
}

bool any_nonzero(const uint8_t* p, size_t n, size_t step) {
  for (size_t i = 0; i < n; ++i) {
    if (p[i * step] != 0) return true;
  }
  return false;
}

// One mask byte per pixel of a drawn mask group (premultiplied RGBA): its
// alpha, or its luminosity over the backdrop, through the transfer table.
// The backdrop's share depends only on the pixel's alpha, so it comes from
// a table, as does the transfer: the loop is a few operations a pixel on
// masks that cover the whole page.
std::vector<uint8_t> mask_values(const std::vector<uint8_t>& pixels, size_t count, const SoftMask& m) {
  std::array<uint8_t, 256> out_of;
  for (uint32_t v = 0; v < 256; ++v) out_of[v] = m.transfer ? (*m.transfer)[v] : static_cast<uint8_t>(v);
  std::vector<uint8_t> bytes(count);
  const uint8_t* p = pixels.data();
  if (!m.luminosity) {
    for (size_t i = 0; i < count; ++i) bytes[i] = out_of[p[4 * i + 3]];
    return bytes;
  }
  // Where the mask group is not opaque its backdrop colour shows:
  // 77 r + 150 g + 29 b of what the uncovered part adds, plus the rounding.
  std::array<uint32_t, 256> backdrop_of;
  for (uint32_t a = 0; a < 256; ++a) {
    const uint32_t uncovered = 255u - a;
    backdrop_of[a] = 77 * mul255(uncovered, m.backdrop[0]) + 150 * mul255(uncovered, m.backdrop[1]) +
                     29 * mul255(uncovered, m.backdrop[2]) + 128;
  }
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* q = p + 4 * i;
    const uint32_t v = (77u * q[0] + 150u * q[1] + 29u * q[2] + backdrop_of[q[3]]) >> 8;
    bytes[i] = out_of[std::min<uint32_t>(255, v)];
  }
  return bytes;
}

}  // namespace

void note_group_alpha(Canvas::Layer& layer, int32_t y, int32_t x, const uint8_t* cov, const uint8_t* src_rgba,
                      size_t n) {
  uint8_t* ga = layer.group_alpha.data() + layer_offset(layer, y, x);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t a = src_rgba ? mul255(cov[i], src_rgba[4 * i + 3]) : cov[i];
    ga[i] = static_cast<uint8_t>(ga[i] + a - mul255(ga[i], a));
  }
}

void note_knockout_alpha(Canvas::Layer& layer, int32_t y, int32_t x, const uint8_t* shape, const uint8_t* opacity,
                         const uint8_t* src_rgba, size_t n) {
  uint8_t* ga = layer.group_alpha.data() + layer_offset(layer, y, x);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t a = mul255(src_rgba ? src_rgba[4 * i + 3] : 255, opacity[i]);
    ga[i] = static_cast<uint8_t>(std::min<uint32_t>(255, mul255(a, shape[i]) + mul255(ga[i], 255 - shape[i])));
  }
}

void Canvas::begin_group(const GroupRecord& g) {
  // A group meeting the frame but not this canvas still opens its (empty)
  // layer, which keeps what it holds off the layer below, as on the frame.
  const IRect r = IRect::intersect(g.bounds, rect());
  const bool layer = g.needs_layer && !IRect::intersect(g.bounds, frame_).is_empty();
  if (layer) {
    Layer l;
    l.rect = r;
    l.knockout = g.knockout;
    if (g.cmyk_blending) l.cmyk.emplace();
    if (!g.isolated && !g.cmyk_blending) {
      // The group draws over what lies below it; the part of the layer
      // below outside its own rectangle counts as transparent.
      const Layer& below = top_layer();
      const IRect shared = IRect::intersect(r, below.rect);
      if (!below.pixels.empty() && !shared.is_empty()) {
        allocate(l);
        const size_t bytes = static_cast<size_t>(shared.width()) * 4;
        for (int32_t y = shared.y0; y < shared.y1; ++y) {
          std::memcpy(l.pixels.data() + layer_offset(l, y, shared.x0) * 4,
                      below.pixels.data() + layer_offset(below, y, shared.x0) * 4, bytes);
        }
        if (g.knockout) l.backdrop = l.pixels;
      }
      l.group_alpha.assign(static_cast<size_t>(r.width()) * static_cast<size_t>(r.height()), 0);
    }
    layers_.push_back(std::move(l));
  }
  groups_.push_back(GroupEntry{g.bounds, g.opacity, g.blend_mode, layer, g.soft_mask});
}

void Canvas::end_group() {
  if (groups_.empty()) return;
  const GroupEntry g = std::move(groups_.back());
  groups_.pop_back();
  if (!g.layer_pushed || layers_.size() < 2) return;
  Layer l = std::move(layers_.back());
  layers_.pop_back();
  if (l.pixels.empty()) return;  // nothing was drawn in the group
  if (l.cmyk) rebuild_from_cmyk(l);

  // A mask that cannot be drawn leaves the group with its opacity alone.
  const uint8_t* soft = nullptr;
  if (g.soft_mask) {
    if (const auto index = soft_mask(g.soft_mask)) soft = soft_masks_[*index].bytes.data();
  }

  Layer& dst = top_layer();
  const IRect r = IRect::intersect(IRect::intersect(g.bounds, l.rect), dst.rect);
  if (r.is_empty()) return;
  const size_t n = static_cast<size_t>(r.width());
  const bool non_isolated = !l.group_alpha.empty();
  for (int32_t row = r.y0; row < r.y1; ++row) {
    const uint8_t* src = l.pixels.data() + layer_offset(l, row, r.x0) * 4;
    const uint8_t* own_alpha = non_isolated ? l.group_alpha.data() + layer_offset(l, row, r.x0) : nullptr;
    if (non_isolated ? !any_nonzero(own_alpha, n, 1) : !any_nonzero(src + 3, n, 4)) continue;
    allocate(dst);
    uint8_t* d = dst.pixels.data() + layer_offset(dst, row, r.x0) * 4;

    uint8_t* mask = scratch(mask_row_, n);
    std::memset(mask, g.opacity, n);
    if (soft) {
      const uint8_t* s = soft + static_cast<size_t>(row - y_) * width_ + static_cast<size_t>(r.x0 - x_);
      for (size_t i = 0; i < n; ++i) mask[i] = static_cast<uint8_t>(mul255(s[i], g.opacity));
    }

    if (non_isolated) {
      // Take the backdrop out again: with a the group's own alpha, the
      // group's colour is what the layer holds minus (1 - a) times the
      // backdrop, and its alpha is a.
      uint8_t* own = scratch(group_row_, 4 * n);
      for (size_t i = 0; i < n; ++i) {
        const uint32_t a = own_alpha[i];
        for (int c = 0; c < 3; ++c) {
          const int32_t v = int32_t{src[4 * i + c]} - static_cast<int32_t>(mul255(255 - a, d[4 * i + c]));
          own[4 * i + c] = static_cast<uint8_t>(std::clamp<int32_t>(v, 0, static_cast<int32_t>(a)));
        }
        own[4 * i + 3] = static_cast<uint8_t>(a);
      }
      src = own;
    }

    if (overprint_ && layers_.size() == 1) {
      // The group's pixels have no inks: the base pixels it reaches forget theirs.
      uint8_t* reached = scratch(mask_row2_, n);
      for (size_t i = 0; i < n; ++i) reached[i] = static_cast<uint8_t>(mul255(src[4 * i + 3], mask[i]));
      clear_overprint_valid(row, r.x0, reached, n);
    }
    blend_span(std::span<uint8_t>(d, 4 * n), SpanSource::pixels(std::span<const uint8_t>(src, 4 * n)),
               std::span<const uint8_t>(mask, n), g.blend_mode);
    if (!dst.group_alpha.empty()) note_group_alpha(dst, row, r.x0, mask, src, n);
  }
}

std::optional<size_t> Canvas::soft_mask(const std::shared_ptr<const SoftMask>& m) {
  for (size_t i = 0; i < soft_masks_.size(); ++i) {
    if (soft_masks_[i].key.get() == m.get()) return i;
  }
  if (soft_mask_depth_ > kMaxSoftMaskDepth) return std::nullopt;

  // The mask is drawn over the frame, the area its shapes have there, and
  // only this canvas's part kept.
  const IRect f = frame_;
  Canvas mask_canvas =
      Canvas::create(f.x0, f.y0, static_cast<uint32_t>(f.width()), static_cast<uint32_t>(f.height()), anti_alias_, 0);
  mask_canvas.soft_mask_depth_ = soft_mask_depth_ + 1;
  // A long mask (a large mesh in its group) looks at the render's stop too,
  // and a stop inside it stops this canvas.
  mask_canvas.watch_stop(stop_);
  mask_canvas.set_clip_mask_limit(clip_mask_limit_);
  if (m->draw) m->draw(mask_canvas);
  if (mask_canvas.failure()) fail(*mask_canvas.failure());
  if (mask_canvas.stopped()) stopped_ = true;
  std::vector<uint8_t> pixels = std::move(mask_canvas).into_pixels();
  if (f.x0 != x_ || f.y0 != y_ || f.width() != width_ || f.height() != height_) {
    const size_t fw = static_cast<size_t>(f.width());
    const size_t row_bytes = size_t{width_} * 4;
    for (uint32_t row = 0; row < height_; ++row) {
      const size_t from = ((static_cast<size_t>(y_ - f.y0) + row) * fw + static_cast<size_t>(x_ - f.x0)) * 4;
      std::memmove(pixels.data() + row * row_bytes, pixels.data() + from, row_bytes);
    }
    pixels.resize(row_bytes * height_);
  }

  std::vector<uint8_t> bytes = mask_values(pixels, size_t{width_} * height_, *m);
  if (soft_masks_.size() >= kSoftMaskCacheSize) soft_masks_.erase(soft_masks_.begin());
  soft_masks_.push_back(CachedSoftMask{m, std::move(bytes)});
  return soft_masks_.size() - 1;
}

}  // namespace kx
