// Shaded triangles drawn pixel by pixel: every pixel whose centre lies
// inside a triangle takes the barycentric blend of the corner colours (or
// a colour-table entry); edges are not anti-aliased.
//
// Meshes are many small triangles, so the per-triangle work is kept small:
// runs of triangles (and patches) whose box misses the drawn area are
// skipped whole,
// each triangle's edges and colour gradients are set up once, and an
// opaque mesh over no mask writes its pixels straight into the layer.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "group_alpha.h"
#include "kx/float_to_int.h"
#include "kx/render/canvas.h"
#include "kx/render/span_blend.h"
#include "span_compositor.h"

namespace kx {

namespace {

constexpr float kMaxBox = 10'000'000;
// Triangles a run holds: few enough that a run's box stays tight on a
// tessellated patch, many enough that skipping runs costs little.
constexpr uint32_t kRunTriangles = 32;
// Pixels (and triangles, counted as kTriangleWork pixels) drawn between
// two looks at the render's stop.
constexpr uint64_t kWorkPerLook = 1 << 16;
constexpr uint64_t kTriangleWork = 16;
// The triangles of a patch cut into the most steps.
constexpr size_t kMostPatchTriangles = 2 * DevicePatch::kMaxSteps * DevicePatch::kMaxSteps;

// v limited to +-kMaxBox (NaN to -kMaxBox), in the range where the
// integer roundings below are exact.
float box_limit(float v) { return v > -kMaxBox ? (v < kMaxBox ? v : kMaxBox) : -kMaxBox; }

// floor and ceil of a float within +-2^31, as integers: truncation then a
// step (the library roundings are long sequences without SSE4.1).
int32_t floor_int(float v) {
  const auto i = static_cast<int32_t>(v);
  return i - (v < static_cast<float>(i));
}
int32_t ceil_int(float v) {
  const auto i = static_cast<int32_t>(v);
  return i + (v > static_cast<float>(i));
}

float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

bool finite_area(float d) { return std::isfinite(d) && std::fabs(d) >= 1e-9f; }

float twice_area(const std::array<float, 6>& p) {
  return (p[2] - p[0]) * (p[5] - p[1]) - (p[3] - p[1]) * (p[4] - p[0]);
}

// The pixels a triangle can paint: (floor(min x), floor(min y), ceil(max
// x) + 1, ceil(max y) + 1); none for triangles drawing skips (no area, or
// a coordinate that is not finite, which makes the area not finite too).
std::optional<IRect> triangle_box(const std::array<float, 6>& p) {
  if (!finite_area(twice_area(p))) return std::nullopt;
  const float min_x = std::min({p[0], p[2], p[4]}), max_x = std::max({p[0], p[2], p[4]});
  const float min_y = std::min({p[1], p[3], p[5]}), max_y = std::max({p[1], p[3], p[5]});
  // ceil(max) + 1 is taken before the limit, as a float.
  return IRect{floor_int(box_limit(min_x)), floor_int(box_limit(min_y)),
               ceil_int(box_limit(static_cast<float>(ceil_int(box_limit(max_x))) + 1)),
               ceil_int(box_limit(static_cast<float>(ceil_int(box_limit(max_y))) + 1))};
}

void store_le32(uint8_t* p, uint32_t v) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                            static_cast<uint8_t>(v >> 24)};
  std::memcpy(p, bytes, 4);
}

bool meets(const IRect& a, const IRect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

// One edge, always evaluated from its upper end (the lower x first on a
// tie), so that two triangles sharing it find the same x on every row and
// no pixel centre falls between them.
struct TriangleEdge {
  float xt = 0, yt = 0, xb = 0, yb = 0;
  float slope = 0;  // dx / dy
  bool exact = false;  // the slope overflowed: divide on each row instead

  TriangleEdge() = default;
  TriangleEdge(float xa, float ya, float xc, float yc) {
    if (ya > yc || (ya == yc && xa > xc)) {
      std::swap(xa, xc);
      std::swap(ya, yc);
    }
    xt = xa, yt = ya, xb = xc, yb = yc;
    slope = yb != yt ? (xb - xt) / (yb - yt) : 0;
    exact = !std::isfinite(slope);
  }

  // Widens [lo, hi] by where the edge crosses the line y = y (a level edge
  // on the line by both its ends).
  void span_at(float y, float& lo, float& hi) const {
    if (y < yt || y > yb) return;
    float a, b;
    if (yt == yb) {
      a = xt, b = xb;
    } else {
      a = b = exact ? xt + (y - yt) * (xb - xt) / (yb - yt) : xt + (y - yt) * slope;
    }
    lo = std::min(lo, a);
    hi = std::max(hi, b);
  }
};

// A triangle ready to be drawn: its edges and its barycentric weights as
// linear functions of the pixel centre's offset from the first corner.
struct TriangleSetup {
  // The corners sorted by y (then x): rows above the middle one lie
  // between the long edge and the upper edge, the others between the long
  // edge and the lower one.
  TriangleEdge long_edge, upper, lower;
  float middle_y;
  float x0, y0;
  float d;
  // b1 = b1x dx + b1y dy, b2 = b2x dx + b2y dy.
  float b1x, b1y, b2x, b2y;
  std::array<float, 9> rgb;
  // The weights and colours are finite: the fast road. Otherwise each
  // pixel is worked out as written, with its own checks.
  bool fast = false;
  // Every pixel takes one colour: each channel of the three corners rounds
  // to the same byte (or table entry), and a pixel's value is a clamped
  // blend of the corners', within their range, which rounds to it too.
  std::optional<uint32_t> flat;
  const std::array<float, 6>* xy = nullptr;

  TriangleSetup(const PreparedTriangle& t, float area) : x0(t.xy[0]), y0(t.xy[1]), d(area), rgb(t.rgb), xy(&t.xy) {
    const auto& p = t.xy;
    std::array<std::pair<float, float>, 3> v = {{{p[1], p[0]}, {p[3], p[2]}, {p[5], p[4]}}};  // (y, x)
    // Three compare-exchanges (the coordinates are finite here).
    if (v[1] < v[0]) std::swap(v[0], v[1]);
    if (v[2] < v[1]) std::swap(v[1], v[2]);
    if (v[1] < v[0]) std::swap(v[0], v[1]);
    long_edge = TriangleEdge(v[0].second, v[0].first, v[2].second, v[2].first);
    upper = TriangleEdge(v[0].second, v[0].first, v[1].second, v[1].first);
    lower = TriangleEdge(v[1].second, v[1].first, v[2].second, v[2].first);
    middle_y = v[1].first;
    b1x = (p[5] - p[1]) / d;
    b1y = -(p[4] - p[0]) / d;
    b2x = -(p[3] - p[1]) / d;
    b2y = (p[2] - p[0]) / d;
    fast = std::isfinite(b1x) && std::isfinite(b1y) && std::isfinite(b2x) && std::isfinite(b2y) &&
           std::all_of(rgb.begin(), rgb.end(), [](float c) { return std::isfinite(c); });
  }

  // The flat colour's word, once the table is known (none: no table).
  void find_flat(const std::vector<std::array<uint8_t, 3>>* table) {
    if (!fast) return;
    if (table) {
      const size_t last = table->size() - 1;
      const float m = static_cast<float>(last);
      auto index = [&](float v) { return std::min(static_cast<size_t>(std::min(std::max(v, 0.0f), 1.0f) * m + 0.5f), last); };
      const size_t i = index(rgb[0]);
      if (index(rgb[3]) != i || index(rgb[6]) != i) return;
      const auto& e = (*table)[i];
      flat = uint32_t{e[0]} | uint32_t{e[1]} << 8 | uint32_t{e[2]} << 16 | 0xFF000000u;
      return;
    }
    auto byte = [](float v) { return static_cast<uint32_t>(std::min(std::max(v, 0.0f), 1.0f) * 255 + 0.5f); };
    uint32_t word = 0xFF000000u;
    for (int j = 0; j < 3; ++j) {
      const uint32_t b = byte(rgb[j]);
      if (byte(rgb[3 + j]) != b || byte(rgb[6 + j]) != b) return;
      word |= b << (8 * j);
    }
    flat = word;
  }

  // The horizontal extent of the triangle on the line y = yc.
  void extent(float yc, float& lo, float& hi) const {
    lo = INFINITY, hi = -INFINITY;
    long_edge.span_at(yc, lo, hi);
    (yc < middle_y ? upper : lower).span_at(yc, lo, hi);
  }

  // The n opaque pixels from column c0 on the row whose centre is at yc:
  // the corner colours blended by the clamped barycentric weights, then
  // through the table by the first component when there is one.
  [[gnu::always_inline]] void shade(float yc, int64_t c0, size_t n, const std::vector<std::array<uint8_t, 3>>* table, uint8_t* px) const {
    if (!fast) return shade_checked(yc, c0, n, table, px);
    if (flat) return fill_flat(n, px);
    const float dy = yc - y0;
    const float b1_row = b1y * dy, b2_row = b2y * dy, ax = b1x, bx = b2x, left = x0;
    // Local copies: the byte stores below could otherwise alias them.
    const float r0 = rgb[0], r1 = rgb[3] - r0, r2 = rgb[6] - r0;
    const float g0 = rgb[1], g1 = rgb[4] - g0, g2 = rgb[7] - g0;
    const float k0 = rgb[2], k1 = rgb[5] - k0, k2 = rgb[8] - k0;
    const size_t last = table ? table->size() - 1 : 0;
    const float m = static_cast<float>(last);
    size_t k = 0;
#if defined(__SSE2__)
    // Four pixels at a time, with the same operations in the same order as
    // the loop below, so that both give the same bytes.
    if (!table) {
      const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1), half = _mm_set1_ps(0.5f), scale = _mm_set1_ps(255);
      const __m128 vax = _mm_set1_ps(ax), vbx = _mm_set1_ps(bx), vb1 = _mm_set1_ps(b1_row), vb2 = _mm_set1_ps(b2_row);
      const __m128 vleft = _mm_set1_ps(left);
      const __m128 vr0 = _mm_set1_ps(r0), vr1 = _mm_set1_ps(r1), vr2 = _mm_set1_ps(r2);
      const __m128 vg0 = _mm_set1_ps(g0), vg1 = _mm_set1_ps(g1), vg2 = _mm_set1_ps(g2);
      const __m128 vk0 = _mm_set1_ps(k0), vk1 = _mm_set1_ps(k1), vk2 = _mm_set1_ps(k2);
      const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
      const auto column = static_cast<int32_t>(c0);
      auto four = [&](size_t from) __attribute__((always_inline)) {
        const __m128i cols = _mm_add_epi32(_mm_set1_epi32(column + static_cast<int32_t>(from)), _mm_set_epi32(3, 2, 1, 0));
        const __m128 dx = _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(cols), half), vleft);
        const __m128 b1 = _mm_min_ps(_mm_max_ps(_mm_add_ps(_mm_mul_ps(vax, dx), vb1), zero), one);
        const __m128 b2 = _mm_min_ps(_mm_max_ps(_mm_add_ps(_mm_mul_ps(vbx, dx), vb2), zero), _mm_sub_ps(one, b1));
        auto channel = [&](__m128 c0v, __m128 c1v, __m128 c2v) {
          const __m128 c = _mm_add_ps(_mm_add_ps(c0v, _mm_mul_ps(b1, c1v)), _mm_mul_ps(b2, c2v));
          const __m128 clamped = _mm_min_ps(_mm_max_ps(c, zero), one);
          return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, scale), half));
        };
        return _mm_or_si128(_mm_or_si128(channel(vr0, vr1, vr2), _mm_slli_epi32(channel(vg0, vg1, vg2), 8)),
                            _mm_or_si128(_mm_slli_epi32(channel(vk0, vk1, vk2), 16), alpha));
      };
      for (; k + 4 <= n; k += 4, px += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(px), four(k));
      // The last one to three pixels: four worked out, as many stored.
      if (k < n) {
        alignas(16) uint8_t words[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(words), four(k));
        std::memcpy(px, words, 4 * (n - k));
        return;
      }
    }
#endif
    for (; k < n; ++k, px += 4) {
      const float dx = static_cast<float>(c0 + static_cast<int64_t>(k)) + 0.5f - left;
      const float b1 = std::min(std::max(ax * dx + b1_row, 0.0f), 1.0f);
      const float b2 = std::min(std::max(bx * dx + b2_row, 0.0f), 1.0f - b1);
      // w0 c0 + b1 c1 + b2 c2 with w0 = 1 - b1 - b2.
      const float r = std::min(std::max(r0 + b1 * r1 + b2 * r2, 0.0f), 1.0f);
      if (table) {
        const auto& e = (*table)[std::min(static_cast<size_t>(r * m + 0.5f), last)];
        px[0] = e[0], px[1] = e[1], px[2] = e[2], px[3] = 255;
        continue;
      }
      const float g = std::min(std::max(g0 + b1 * g1 + b2 * g2, 0.0f), 1.0f);
      const float b = std::min(std::max(k0 + b1 * k1 + b2 * k2, 0.0f), 1.0f);
      // In 0..1: the sums truncate to the bytes they round to.
      const uint32_t word = static_cast<uint32_t>(r * 255 + 0.5f) | static_cast<uint32_t>(g * 255 + 0.5f) << 8 |
                            static_cast<uint32_t>(b * 255 + 0.5f) << 16 | 0xFF000000u;
      store_le32(px, word);
    }
  }

  void fill_flat(size_t n, uint8_t* px) const {
    size_t k = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(*flat));
    for (; k + 4 <= n; k += 4, px += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(px), four);
#endif
    for (; k < n; ++k, px += 4) store_le32(px, *flat);
  }

  void shade_checked(float yc, int64_t c0, size_t n, const std::vector<std::array<uint8_t, 3>>* table,
                     uint8_t* px) const {
    const float dy = yc - y0;
    const auto& p = *xy;
    for (size_t k = 0; k < n; ++k, px += 4) {
      const float dx = static_cast<float>(c0 + static_cast<int64_t>(k)) + 0.5f - x0;
      float b1 = ((p[5] - p[1]) * dx - (p[4] - p[0]) * dy) / d;
      float b2 = ((p[2] - p[0]) * dy - (p[3] - p[1]) * dx) / d;
      b1 = std::isfinite(b1) ? clamp01(b1) : 0;
      b2 = std::isfinite(b2) ? std::clamp(b2, 0.0f, 1 - b1) : 0;
      const float w0 = 1 - b1 - b2;
      float c[3];
      for (int j = 0; j < 3; ++j) c[j] = clamp01(w0 * rgb[j] + b1 * rgb[3 + j] + b2 * rgb[6 + j]);
      if (table) {
        const uint64_t m = table->size() - 1;
        const auto& e = (*table)[std::min(saturating_cast<uint64_t>(c[0] * static_cast<float>(m) + 0.5f), m)];
        px[0] = e[0], px[1] = e[1], px[2] = e[2], px[3] = 255;
      } else {
        for (int j = 0; j < 3; ++j) px[j] = saturating_cast<uint8_t>(c[j] * 255 + 0.5f);
        px[3] = 255;
      }
    }
  }
};

}  // namespace

void index_mesh_runs(MeshItem& mesh) {
  mesh.runs.clear();
  const size_t count = std::min<size_t>(mesh.triangles.size(), UINT32_MAX);
  mesh.runs.reserve((count + kRunTriangles - 1) / kRunTriangles);
  for (size_t start = 0; start < count; start += kRunTriangles) {
    const size_t end = std::min<size_t>(start + kRunTriangles, count);
    std::optional<IRect> box;
    for (size_t i = start; i < end; ++i) {
      const std::optional<IRect> b = triangle_box(mesh.triangles[i].xy);
      if (!b) continue;
      box = box ? IRect{std::min(box->x0, b->x0), std::min(box->y0, b->y0), std::max(box->x1, b->x1),
                        std::max(box->y1, b->y1)}
                : *b;
    }
    mesh.runs.push_back({box.value_or(IRect{}), static_cast<uint32_t>(end)});
  }
}

void Canvas::draw_mesh(const MeshItem& mesh) {
  settle_clip();
  Layer& layer = top_layer();
  const ClipEntry& clip = clips_.back();
  const IRect area = IRect::intersect(IRect::intersect(mesh.bounds, clip.rect), layer.rect);
  if (area.is_empty() || stopped_) return;
  const uint8_t* soft = nullptr;
  if (mesh.soft_mask) {
    const auto index = soft_mask(mesh.soft_mask);
    if (!index || stopped_) return;  // soft masks nested too deep: the mesh draws nothing
    soft = soft_masks_[*index].bytes.data();
  }
  allocate(layer);
  const size_t lw = static_cast<size_t>(layer.rect.width());
  const auto* table = mesh.colour_table && !mesh.colour_table->empty() ? &*mesh.colour_table : nullptr;
  // An opaque mesh over no mask, group alpha or ink record replaces the
  // pixels it covers: they are written in place.
  const bool in_place = mesh.blend_mode == BlendMode::Normal && mesh.opacity == 255 && !clip.has_mask && !soft &&
                        layer.group_alpha.empty() && !(overprint_ && layers_.size() == 1);
  uint64_t work = 0;

  // Rows above and below the area as floats, for a first look at a triangle.
  const float area_top = static_cast<float>(area.y0) - 1, area_bottom = static_cast<float>(area.y1);
  auto draw = [&](const PreparedTriangle& t) {
    const auto& p = t.xy;
    const float min_y = std::min({p[1], p[3], p[5]}), max_y = std::max({p[1], p[3], p[5]});
    // Wholly above or below the area: its box would miss it too.
    if (max_y < area_top || min_y >= area_bottom) return;
    const std::optional<IRect> tbox = triangle_box(t.xy);
    if (!tbox) return;
    const IRect box = IRect::intersect(*tbox, area);
    if (box.is_empty()) return;
    work += kTriangleWork;
    // Rows whose centre line meets the triangle.
    const int32_t row0 = std::max<int32_t>(box.y0, ceil_int(box_limit(min_y - 0.5f)));
    const int32_t row1 = std::min<int32_t>(box.y1, floor_int(box_limit(max_y - 0.5f)) + 1);
    if (row0 >= row1) return;
    TriangleSetup setup(t, twice_area(t.xy));
    setup.find_flat(table);
    // Column bounds are limited to just outside the box before rounding.
    const float left = static_cast<float>(box.x0) - 1, right = static_cast<float>(box.x1) + 1;
    auto within = [&](float v) { return v > left ? (v < right ? v : right) : left; };
    for (int32_t row = row0; row < row1; ++row) {
      const float yc = static_cast<float>(row) + 0.5f;
      float xmin, xmax;
      setup.extent(yc, xmin, xmax);
      if (!(xmin <= xmax)) continue;
      const int32_t c0 = std::max(box.x0, ceil_int(within(xmin - 0.5f)));
      const int32_t c1 = std::min(box.x1 - 1, floor_int(within(xmax - 0.5f)));
      if (c1 < c0) continue;
      const size_t n = static_cast<size_t>(c1 - c0 + 1);
      work += n;
      const int32_t x0 = c0;
      uint8_t* dst = layer.pixels.data() + (static_cast<size_t>(row - layer.rect.y0) * lw + (x0 - layer.rect.x0)) * 4;
      if (in_place) {
        setup.shade(yc, c0, n, table, dst);
        continue;
      }
      uint8_t* paint = scratch(paint_row_, 4 * n);
      uint8_t* cov = scratch(coverage_row_, n);
      setup.shade(yc, c0, n, table, paint);
      std::fill_n(cov, n, mesh.opacity);
      if (clip.has_mask) multiply_bytes(cov, clip.mask_row(row, x0), n);
      if (soft) multiply_bytes(cov, soft + static_cast<size_t>(row - y_) * width_ + (x0 - x_), n);
      clear_overprint_valid(row, x0, cov, n);
      blend_span(std::span<uint8_t>(dst, 4 * n), SpanSource::pixels(std::span<const uint8_t>(paint, 4 * n)),
                 std::span<const uint8_t>(cov, n), mesh.blend_mode);
      if (!layer.group_alpha.empty()) note_group_alpha(layer, row, x0, cov, nullptr, n);
    }
  };
  // Whether to give up: asked after every kWorkPerLook pixels drawn.
  auto stop_here = [&] {
    if (work < kWorkPerLook) return false;
    work = 0;
    return stop_now();
  };

  const size_t count = mesh.triangles.size();
  const bool indexed = !mesh.runs.empty() && mesh.runs.back().end == std::min<size_t>(count, UINT32_MAX);
  size_t start = 0;
  if (indexed) {
    for (const MeshRun& run : mesh.runs) {
      const size_t end = std::min<size_t>(run.end, count);
      if (meets(run.box, area)) {
        for (size_t i = start; i < end; ++i) {
          draw(mesh.triangles[i]);
          if (stop_here()) return;
        }
      }
      start = end;
    }
  }
  // Runs count triangles in 32 bits; any beyond (or all, without runs) are
  // drawn one by one.
  for (size_t i = start; i < count; ++i) {
    draw(mesh.triangles[i]);
    if (stop_here()) return;
  }

  // Patches are cut into triangles here, one at a time, only where they
  // meet the area; without memory for the largest cut none is drawn.
  std::vector<PreparedTriangle> cut;
  try {
    if (!mesh.patches.empty() || mesh.streamed) cut.reserve(kMostPatchTriangles);
  } catch (const std::bad_alloc&) {
    return;
  }
  auto draw_cut = [&](std::span<const PreparedTriangle> triangles) {
    work += kTriangleWork * triangles.size() / 2;
    for (const PreparedTriangle& t : triangles) {
      draw(t);
      if (stop_here()) return false;
    }
    return true;
  };
  // False once the render stopped.
  auto draw_patch = [&](const DevicePatch& patch) {
    if (!meets(patch.box, area)) return true;
    if (patch.steps == 1) {
      // As cut_patch draws it (a patch of one step is far below a cut's
      // largest piece), without the scratch list: a fine mesh has a
      // million of them.
      work += kTriangleWork;
      for (const PreparedTriangle& t : corner_triangles(patch)) draw(t);
      return !stop_here();
    }
    return cut_patch(patch, area, cut, draw_cut);
  };
  for (const DevicePatch& patch : mesh.patches) {
    if (!draw_patch(patch)) return;
  }
  if (mesh.streamed) {
    mesh.streamed->walk(area, [&](const PreparedTriangle* t, const DevicePatch* patch) {
      if (t) {
        draw(*t);
        return !stop_here();
      }
      return draw_patch(*patch);
    });
  }
}

}  // namespace kx
