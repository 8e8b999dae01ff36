// Patches cut only where they show: a patch too large for one uniform cut
// is split in four by de Casteljau's construction, again and again, and
// each piece whose control points' box misses the drawn area is dropped.
// A patch whose control points lie near 1e9 costs a few dozen splits down
// to the pieces over the page instead of thousands of triangles a band.
#include <algorithm>
#include <cmath>

#include "kx/render/canvas_records.h"

namespace kx {

namespace {

using Colour3 = std::array<float, 3>;

// Pieces at most this wide and high (device pixels) are cut uniformly, as
// tessellate_patch cuts them (six pixels a step).
constexpr float kLeafExtent = 6.0f * DevicePatch::kMaxSteps;
// Splits a patch takes at most on one road down (u and v in turn): 2^28
// leaf extents a side reach past any float coordinate a device holds.
constexpr uint32_t kMaxDepth = 56;
// Pieces one patch is split into over one area at most. A patch whose
// surface folds onto a line along the area (corners at x = 0 and 10^13,
// 40 pixels high) keeps thousands of pieces meeting the area on every
// level; past this many the pieces waiting are cut uniformly as they are.
// Patches that show as surfaces stay far below it, so only such hostile
// ones may be cut differently from one band to the next.
constexpr uint64_t kMaxPieces = uint64_t{1} << 16;

struct Piece {
  std::array<Point, 16> points;
  std::array<Colour3, 4> corners;
  uint32_t depth = 0;
};

Colour3 mix(const Colour3& a, const Colour3& b) {
  return {(a[0] + b[0]) * 0.5f, (a[1] + b[1]) * 0.5f, (a[2] + b[2]) * 0.5f};
}

Point mid(Point a, Point b) { return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }

// Splits the cubic q0..q3 at its middle into l0..l3 and r0..r3.
void split_cubic(const std::array<Point, 4>& q, std::array<Point, 4>& l, std::array<Point, 4>& r) {
  const Point a = mid(q[0], q[1]), b = mid(q[1], q[2]), c = mid(q[2], q[3]);
  const Point d = mid(a, b), e = mid(b, c);
  const Point m = mid(d, e);
  l = {q[0], a, d, m};
  r = {m, e, c, q[3]};
}

// The halves of a piece along its first index (u, along i of pij) or its
// second (v, along j).
void split(const Piece& p, bool along_u, Piece& lo, Piece& hi) {
  for (size_t k = 0; k < 4; ++k) {
    std::array<Point, 4> q, l, r;
    for (size_t t = 0; t < 4; ++t) q[t] = along_u ? p.points[4 * t + k] : p.points[4 * k + t];
    split_cubic(q, l, r);
    for (size_t t = 0; t < 4; ++t) {
      (along_u ? lo.points[4 * t + k] : lo.points[4 * k + t]) = l[t];
      (along_u ? hi.points[4 * t + k] : hi.points[4 * k + t]) = r[t];
    }
  }
  // Corners: 0 at (u, v) = (0, 0), 1 at (0, 1), 2 at (1, 1), 3 at (1, 0).
  const std::array<Colour3, 4>& c = p.corners;
  if (along_u) {
    const Colour3 m0 = mix(c[0], c[3]), m1 = mix(c[1], c[2]);
    lo.corners = {c[0], c[1], m1, m0};
    hi.corners = {m0, m1, c[2], c[3]};
  } else {
    const Colour3 m0 = mix(c[0], c[1]), m3 = mix(c[3], c[2]);
    lo.corners = {c[0], m0, m3, c[3]};
    hi.corners = {m0, c[1], c[2], m3};
  }
  lo.depth = hi.depth = p.depth + 1;
}

struct Box {
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
};

Box control_box(const std::array<Point, 16>& points) {
  Box b;
  // Comparisons pass NaN over as fmin and fmax do, without their calls.
  for (const Point& q : points) {
    if (q.x < b.x0) b.x0 = q.x;
    if (q.x > b.x1) b.x1 = q.x;
    if (q.y < b.y0) b.y0 = q.y;
    if (q.y > b.y1) b.y1 = q.y;
  }
  return b;
}

// Whether the box reaches the area grown by a pixel (drawing rounds outwards).
bool box_meets(const Box& b, const IRect& area) {
  return b.x1 >= static_cast<float>(area.x0) - 1 && b.x0 <= static_cast<float>(area.x1) + 1 &&
         b.y1 >= static_cast<float>(area.y0) - 1 && b.y0 <= static_cast<float>(area.y1) + 1;
}

// A piece whose control points all lie within this many pixels of where
// the affine map of three of its corners puts them is drawn as that map:
// the surface lies in the control points' hull, so it is that close too.
constexpr float kFlatPixels = 0.5f;

bool nearly_affine(const std::array<Point, 16>& p) {
  const Point o = p[0], du = {p[12].x - o.x, p[12].y - o.y}, dv = {p[3].x - o.x, p[3].y - o.y};
  for (size_t i = 0; i < 4; ++i) {
    for (size_t j = 0; j < 4; ++j) {
      const float u = static_cast<float>(i) / 3, v = static_cast<float>(j) / 3;
      const Point& q = p[4 * i + j];
      const float ex = q.x - (o.x + u * du.x + v * dv.x), ey = q.y - (o.y + u * du.y + v * dv.y);
      // NaN fails both and leaves the piece to the depth.
      if (!(std::fabs(ex) <= kFlatPixels && std::fabs(ey) <= kFlatPixels)) return false;
    }
  }
  return true;
}

uint32_t uniform_steps(const Box& b) {
  const float extent = std::fmax(std::fmax(b.x1 - b.x0, 0.0f), std::fmax(b.y1 - b.y0, 0.0f));
  return static_cast<uint32_t>(std::clamp(std::ceil(double{extent} / 6.0), 2.0, double{DevicePatch::kMaxSteps}));
}

}  // namespace

bool cut_patch(const DevicePatch& patch, const IRect& area, std::vector<PreparedTriangle>& scratch,
               const std::function<bool(std::span<const PreparedTriangle>)>& visit) {
  const Box whole = control_box(patch.points);
  if (!box_meets(whole, area)) return true;
  // A patch small enough for one cut keeps the steps it was prepared with.
  if (whole.x1 - whole.x0 <= kLeafExtent && whole.y1 - whole.y0 <= kLeafExtent) {
    scratch.clear();
    tessellate_patch(patch, scratch);
    return visit(scratch);
  }
  // Depth first: at most three pieces wait on each level.
  std::vector<Piece> stack;
  stack.reserve(4 * kMaxDepth);
  stack.push_back({patch.points, patch.corners, 0});
  uint64_t pieces = 0;
  while (!stack.empty()) {
    const Piece piece = stack.back();
    stack.pop_back();
    ++pieces;
    const Box b = control_box(piece.points);
    if (!box_meets(b, area)) continue;
    const float w = b.x1 - b.x0, h = b.y1 - b.y0;
    // NaN extents are never leaves by size; the depth ends them. A large
    // piece that is flat to half a pixel takes the fewest steps: however
    // wide, its triangles are where the surface is.
    const bool small = w <= kLeafExtent && h <= kLeafExtent;
    const bool flat = !small && nearly_affine(piece.points);
    if (small || flat || piece.depth >= kMaxDepth || pieces >= kMaxPieces) {
      DevicePatch d;
      d.points = piece.points;
      d.corners = piece.corners;
      d.steps = flat ? 2 : uniform_steps(b);
      scratch.clear();
      tessellate_patch(d, scratch);
      if (!visit(scratch)) return false;
      continue;
    }
    // Along u and v in turn: which way a piece is split depends on its
    // depth alone, the same for every band.
    Piece lo, hi;
    split(piece, piece.depth % 2 == 0, lo, hi);
    stack.push_back(hi);
    stack.push_back(lo);
  }
  return true;
}

}  // namespace kx
