// Comparing glyph outlines from different interpreters: contours as lists of
// segments, with the closing edge made explicit and zero-length lines
// dropped, so that paths that draw the same shape compare equal.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kx/path.h"

namespace kx::testing {

// pts leaves out the point the segment starts from. That is the end of the segment before it, or
// for the first segment the end of the last one, since normalize() closes the contour.
struct NormalSeg {
  PathSegKind kind;
  std::vector<Point> pts;
};
using Contours = std::vector<std::vector<NormalSeg>>;

inline Contours normalize(const Path& path) {
  Contours out;
  Point start{}, current{};
  // Adds the closing edge unless the pen is already back at the start: (0,0), (10,0), (10,10)
  // gains a line to (0,0).
  auto finish = [&] {
    if (!out.empty() && !out.back().empty() && !(current == start)) {
      out.back().push_back({PathSegKind::LineTo, {start}});
    }
    // With the pen back at the start, a second call adds nothing, as when a Close is followed by a
    // MoveTo or the end of the path.
    current = start;
  };
  for (const PathSeg& s : path) {
    switch (s.kind) {
      case PathSegKind::MoveTo:
        // Must come before the new contour and start are set, because the closing edge goes to
        // out.back() and uses the old start.
        finish();
        out.emplace_back();
        start = current = s.pts[0];
        break;
      case PathSegKind::Close:
        finish();
        break;
      case PathSegKind::LineTo:
        // The test is exact, so a very short line is kept and still counts as a segment.
        if (!(s.pts[0] == current)) out.back().push_back({s.kind, {s.pts[0]}});
        current = s.pts[0];
        break;
      default: {
        // Curves are kept even when all their points coincide. Their last point is the new pen
        // position.
        std::vector<Point> pts(s.points().begin(), s.points().end());
        out.back().push_back({s.kind, pts});
        current = pts.back();
      }
    }
  }
  finish();
  // Contours with no drawing segment draw nothing.
  std::erase_if(out, [](const auto& c) { return c.empty(); });
  return out;
}

// Empty when the paths agree within `tolerance` font units, else what differs.
inline std::string outline_difference(const Path& a, const Path& b, float tolerance) {
  // Contours and segments are matched by index, so the same shape drawn from another start point
  // or in another contour order counts as different.
  Contours ca = normalize(a), cb = normalize(b);
  std::ostringstream why;
  if (ca.size() != cb.size()) {
    why << "contours " << ca.size() << " vs " << cb.size();
    return why.str();
  }
  for (size_t i = 0; i < ca.size(); ++i) {
    if (ca[i].size() != cb[i].size()) {
      why << "contour " << i << " segments " << ca[i].size() << " vs " << cb[i].size();
      return why.str();
    }
    for (size_t k = 0; k < ca[i].size(); ++k) {
      const NormalSeg &x = ca[i][k], &y = cb[i][k];
      // Kinds are compared before points because the loop below indexes y.pts by the size of
      // x.pts.
      if (x.kind != y.kind) {
        why << "contour " << i << " segment " << k << " kind " << int(x.kind) << " vs " << int(y.kind);
        return why.str();
      }
      for (size_t p = 0; p < x.pts.size(); ++p) {
        // A difference of exactly `tolerance` still passes.
        if (std::fabs(x.pts[p].x - y.pts[p].x) > tolerance || std::fabs(x.pts[p].y - y.pts[p].y) > tolerance) {
          why << "contour " << i << " segment " << k << " point (" << x.pts[p].x << "," << x.pts[p].y << ") vs ("
              << y.pts[p].x << "," << y.pts[p].y << ")";
          return why.str();
        }
      }
    }
  }
  return {};
}

// FreeType's own unhinted outline of a glyph in font units, decomposed the
// plain way (FT_LOAD_NO_SCALE), and its advance.
struct ReferenceGlyph {
  Path path;
  float advance = 0;
};

inline std::optional<ReferenceGlyph> freetype_glyph(FT_Face face, uint32_t gid) {
  if (FT_Load_Glyph(face, gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return std::nullopt;
  ReferenceGlyph out;
  out.advance = float(face->glyph->metrics.horiAdvance);
  // Zeroed shift and delta leave the coordinates as they are in the font.
  FT_Outline_Funcs f{};
  f.move_to = [](const FT_Vector* to, void* u) {
    auto* p = static_cast<Path*>(u);
    // FreeType reports no contour end, so each new move closes the contour before it.
    if (!p->empty()) p->close();
    p->move_to(float(to->x), float(to->y));
    return 0;
  };
  f.line_to = [](const FT_Vector* to, void* u) {
    static_cast<Path*>(u)->line_to(float(to->x), float(to->y));
    return 0;
  };
  f.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
    static_cast<Path*>(u)->quad_to(float(c->x), float(c->y), float(to->x), float(to->y));
    return 0;
  };
  f.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
    static_cast<Path*>(u)->curve_to(float(c1->x), float(c1->y), float(c2->x), float(c2->y), float(to->x),
                                     float(to->y));
    return 0;
  };
  if (FT_Outline_Decompose(&face->glyph->outline, &f, &out.path) != 0) return std::nullopt;
  // No move follows the last contour, so it is closed here. A glyph without an outline keeps an
  // empty path and its advance.
  if (!out.path.empty()) out.path.close();
  return out;
}

}  // namespace kx::testing
