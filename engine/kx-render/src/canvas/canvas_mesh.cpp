// Shaded triangles drawn pixel by pixel: every pixel whose centre lies
// inside a triangle takes the barycentric blend of the corner colours (or
// a colour-table entry); edges are not anti-aliased.
#include <algorithm>
#include <cmath>

#include "group_alpha.h"
#include "kx/render/canvas.h"
#include "kx/float_to_int.h"
#include "kx/render/span_blend.h"
#include "span_compositor.h"

namespace kx {

namespace {

constexpr double kMaxBox = 10'000'000;

int32_t box_coord(float v) { return saturating_cast<int32_t>(std::clamp<double>(v, -kMaxBox, kMaxBox)); }

float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

// The horizontal extent of the triangle on the line y = yc; false when the
// line misses it.
bool extent_at(const std::array<float, 6>& p, float yc, float& xmin, float& xmax) {
  bool any = false;
  xmin = INFINITY;
  xmax = -INFINITY;
  auto take = [&](float x) {
    xmin = std::fmin(xmin, x);
    xmax = std::fmax(xmax, x);
    any = true;
  };
  for (int i = 0; i < 3; ++i) {
    const float xa = p[2 * i], ya = p[2 * i + 1];
    const float xb = p[(2 * i + 2) % 6], yb = p[(2 * i + 3) % 6];
    if (ya == yb) {
      if (ya == yc) {
        take(xa);
        take(xb);
      }
      continue;
    }
    if (yc < std::fmin(ya, yb) || yc > std::fmax(ya, yb)) continue;
    take(xa + (yc - ya) * (xb - xa) / (yb - ya));
  }
  return any;
}

}  // namespace

void Canvas::draw_mesh(const MeshItem& mesh) {
  Layer& layer = top_layer();
  const ClipEntry& clip = clips_.back();
  const IRect area = IRect::intersect(IRect::intersect(mesh.bounds, clip.rect), layer.rect);
  if (area.is_empty()) return;
  allocate(layer);
  const size_t lw = static_cast<size_t>(layer.rect.width());
  const size_t cw = static_cast<size_t>(clip.rect.width());
  const auto* table = mesh.colour_table ? &*mesh.colour_table : nullptr;
  const uint8_t* soft = nullptr;
  if (mesh.soft_mask) {
    const auto index = soft_mask(mesh.soft_mask);
    if (!index) return;  // soft masks nested too deep: the mesh draws nothing
    soft = soft_masks_[*index].bytes.data();
  }

  for (const PreparedTriangle& t : mesh.triangles) {
    const auto& p = t.xy;
    const float min_x = std::fmin(p[0], std::fmin(p[2], p[4]));
    const float max_x = std::fmax(p[0], std::fmax(p[2], p[4]));
    const float min_y = std::fmin(p[1], std::fmin(p[3], p[5]));
    const float max_y = std::fmax(p[1], std::fmax(p[3], p[5]));
    if (!std::isfinite(min_x) || !std::isfinite(max_y)) continue;
    const IRect box = IRect::intersect({box_coord(std::floor(min_x)), box_coord(std::floor(min_y)),
                                        box_coord(std::ceil(max_x) + 1), box_coord(std::ceil(max_y) + 1)},
                                       area);
    if (box.is_empty()) continue;
    const float d = (p[2] - p[0]) * (p[5] - p[1]) - (p[3] - p[1]) * (p[4] - p[0]);
    if (!std::isfinite(d) || std::fabs(d) < 1e-9f) continue;

    for (int32_t row = box.y0; row < box.y1; ++row) {
      const float yc = static_cast<float>(row) + 0.5f;
      float xmin, xmax;
      if (!extent_at(p, yc, xmin, xmax)) continue;
      const int64_t c0 = std::max<int64_t>(box.x0, saturating_cast<int64_t>(std::ceil(xmin - 0.5f)));
      const int64_t c1 = std::min<int64_t>(int64_t{box.x1} - 1, saturating_cast<int64_t>(std::floor(xmax - 0.5f)));
      if (c1 < c0) continue;
      const size_t n = static_cast<size_t>(c1 - c0 + 1);
      uint8_t* paint = scratch(paint_row_, 4 * n);
      uint8_t* cov = scratch(coverage_row_, n);
      for (size_t k = 0; k < n; ++k) {
        const float dx = static_cast<float>(c0 + static_cast<int64_t>(k)) + 0.5f - p[0];
        const float dy = yc - p[1];
        float b1 = ((p[5] - p[1]) * dx - (p[4] - p[0]) * dy) / d;
        float b2 = ((p[2] - p[0]) * dy - (p[3] - p[1]) * dx) / d;
        b1 = std::isfinite(b1) ? clamp01(b1) : 0;
        b2 = std::isfinite(b2) ? std::clamp(b2, 0.0f, 1 - b1) : 0;
        const float w0 = 1 - b1 - b2;
        float c[3];
        for (int j = 0; j < 3; ++j) c[j] = clamp01(w0 * t.rgb[j] + b1 * t.rgb[3 + j] + b2 * t.rgb[6 + j]);
        uint8_t* px = paint + 4 * k;
        if (table && !table->empty()) {
          const uint64_t m = table->size() - 1;
          const uint64_t i = std::min(saturating_cast<uint64_t>(c[0] * static_cast<float>(m) + 0.5f), m);
          px[0] = (*table)[i][0];
          px[1] = (*table)[i][1];
          px[2] = (*table)[i][2];
        } else {
          for (int j = 0; j < 3; ++j) px[j] = saturating_cast<uint8_t>(c[j] * 255 + 0.5f);
        }
        px[3] = 255;
        cov[k] = mesh.opacity;
      }
      const int32_t x0 = static_cast<int32_t>(c0);
      if (clip.has_mask) multiply_bytes(cov, clip.mask.data() + static_cast<size_t>(row - clip.rect.y0) * cw + (x0 - clip.rect.x0), n);
      if (soft) multiply_bytes(cov, soft + static_cast<size_t>(row - y_) * width_ + (x0 - x_), n);
      clear_overprint_valid(row, x0, cov, n);
      uint8_t* dst = layer.pixels.data() + (static_cast<size_t>(row - layer.rect.y0) * lw + (x0 - layer.rect.x0)) * 4;
      blend_span(std::span<uint8_t>(dst, 4 * n), SpanSource::pixels(std::span<const uint8_t>(paint, 4 * n)),
                 std::span<const uint8_t>(cov, n), mesh.blend_mode);
      if (!layer.group_alpha.empty()) note_group_alpha(layer, row, x0, cov, nullptr, n);
    }
  }
}

}  // namespace kx
