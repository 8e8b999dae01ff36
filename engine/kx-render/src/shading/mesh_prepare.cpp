// Mesh shadings on the device: free-form and lattice triangles map one to
// one; Coons and tensor patches become device patches, cut into triangles
// only as bands draw them, one step for about every six device pixels of
// their extent near the drawn area (2 to 48 steps a side). Triangles and
// patches wholly outside the drawn area are left out, and together they
// may cover at most the pixels the caller allows.
#include <cmath>

#include "kx/render/graphics_state.h"
#include "kx/render/prepared_shading.h"

namespace kx {

namespace {

using Colour3 = std::array<float, 3>;

// Patches and triangles prepared between two looks at the caller's stop.
constexpr size_t kItemsPerLook = 1024;

struct VertexColours {
  const Shading& shading;
  const Shading::Mesh& mesh;
  EvalBudget* budget;  // tint transforms of the colour space run within it
  bool* spent;         // set once they spent it

  Colour3 at(std::span<const float> components) const {
    if (mesh.function) {
      const float t = components.empty() ? 0.0f : components[0];
      const float t_prime = mesh.t1 == mesh.t0 ? 0.0f : (t - mesh.t0) / (mesh.t1 - mesh.t0);
      return {t_prime, 0, 0};
    }
    const Rgb c = shading.colour_space->to_rgb(components, 0, budget ? budget->operations() : nullptr);
    if (budget && *budget->operations() == 0 && shading.colour_space->converts_through_function()) *spent = true;
    return {c.r, c.g, c.b};
  }
};

// Float bounds of some device points; NaN coordinates are left out.
struct PointBox {
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;

  void add(Point p) {
    x0 = std::fmin(x0, p.x);
    x1 = std::fmax(x1, p.x);
    y0 = std::fmin(y0, p.y);
    y1 = std::fmax(y1, p.y);
  }
  // Within `area` (pixels), or empty.
  Rect within(const Rect& area) const {
    return {std::fmax(x0, area.x0), std::fmax(y0, area.y0), std::fmin(x1, area.x1), std::fmin(y1, area.y1)};
  }
};

// The pixels a box within the area covers, as the paint budget counts them.
uint64_t box_pixels(const Rect& r) {
  if (r.is_empty()) return 0;
  return static_cast<uint64_t>(std::ceil(double{r.x1 - r.x0})) * static_cast<uint64_t>(std::ceil(double{r.y1 - r.y0}));
}

constexpr float kPixelsPerStep = 6;
constexpr double kMaxSteps = DevicePatch::kMaxSteps;
// A patch is measured only this far beyond the drawn area: one that
// reaches past it is at least this wide and takes the most steps anyway,
// so huge coordinates cost no more than a patch of the page's size.
constexpr float kMeasuredMargin = kPixelsPerStep * kMaxSteps;

// Steps a side for a patch measuring `w` x `h` device pixels.
uint32_t patch_steps(float w, float h) {
  const float extent = std::fmax(w > 0 ? w : 0.0f, h > 0 ? h : 0.0f);
  return static_cast<uint32_t>(std::clamp(std::ceil(double{extent} / kPixelsPerStep), 2.0, kMaxSteps));
}

Rect widened(const Rect& r, float by) { return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}; }

// Counts the pixels of the items kept and answers whether the next may be
// kept: not once the caller stopped or the pixels passed the allowance.
class MeshAdmission {
 public:
  MeshAdmission(const ShadingWork& work, PreparedMesh& out) : work_(work), out_(out) {}

  bool next() {
    if (out_.colours_spent) out_.cut_short = true;
    if (out_.cut_short) return false;
    if (++count_ % kItemsPerLook == 0 && work_.budget && work_.budget->caller_stopped()) out_.cut_short = true;
    return !out_.cut_short;
  }
  void charge(uint64_t pixels) {
    out_.painted = out_.painted > UINT64_MAX - pixels ? UINT64_MAX : out_.painted + pixels;
    if (out_.painted > work_.max_paint) out_.cut_short = true;
  }

 private:
  const ShadingWork& work_;
  PreparedMesh& out_;
  size_t count_ = 0;
};

}  // namespace

PreparedMesh prepare_mesh(const Shading& shading, const Shading::Mesh& mesh, const Matrix& matrix,
                          const ShadingWork& work) {
  PreparedMesh out;
  if (mesh.function) {
    out.colour_table = shading_table(shading, *mesh.function, mesh.t0, mesh.t1, work.budget);
    if (out.colour_table->empty()) {
      out.cut_short = true;
      return out;
    }
  }
  if (!mesh.mesh) return out;
  const ShadingMesh& data = *mesh.mesh;
  const VertexColours colours{shading, mesh, work.budget, &out.colours_spent};
  const Rect area = work.area ? to_rect(*work.area) : Rect::infinite();
  MeshAdmission admit(work, out);

  for (const MeshTriangle& t : data.triangles) {
    if (!admit.next()) return out;
    const std::array<Point, 3> p = {matrix.transform_point(t.points[0]), matrix.transform_point(t.points[1]),
                                    matrix.transform_point(t.points[2])};
    PointBox box;
    for (const Point& q : p) box.add(q);
    // A pixel of margin: drawing rounds the box outwards.
    const Rect seen = box.within(widened(area, 1));
    if (seen.is_empty() && box.x0 <= box.x1) continue;
    admit.charge(box_pixels(seen));
    out.triangles.push_back(make_triangle(p, {colours.at(data.colour(t.colours, 0)),
                                              colours.at(data.colour(t.colours, 1)),
                                              colours.at(data.colour(t.colours, 2))}));
  }

  for (const MeshPatch& patch : data.patches) {
    if (!admit.next()) return out;
    DevicePatch d;
    PointBox box;
    for (size_t i = 0; i < 16; ++i) {
      d.points[i] = matrix.transform_point(patch.points[i]);
      box.add(d.points[i]);
    }
    // Not finite (NaN coordinates are left out of the box): drawn as nothing.
    if (!std::isfinite(box.x1 - box.x0) || !std::isfinite(box.y1 - box.y0)) continue;
    const Rect seen = box.within(widened(area, 1));
    if (seen.is_empty()) continue;
    const Rect measured = box.within(widened(area, kMeasuredMargin));
    d.steps = patch_steps(measured.x1 - measured.x0, measured.y1 - measured.y0);
    d.box = Rect{box.x0, box.y0, box.x1 + 1, box.y1 + 1}.round_out();
    for (uint32_t k = 0; k < 4; ++k) d.corners[k] = colours.at(data.colour(patch.colours, k));
    admit.charge(box_pixels(seen));
    out.patches.push_back(d);
  }
  return out;
}

}  // namespace kx
