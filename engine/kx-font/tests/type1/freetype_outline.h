// FreeType as the independent reader that Type 1 and CFF outlines are
// compared with: unscaled, unhinted glyph outlines as contours of points.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kx/path.h"

namespace kx::testing {

using Contour = std::vector<Point>;

class FreeTypeFont {
 public:
  FreeTypeFont() { FT_Init_FreeType(&lib_); }
  ~FreeTypeFont() {
    if (face_) FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
  }
  FreeTypeFont(const FreeTypeFont&) = delete;
  FreeTypeFont& operator=(const FreeTypeFont&) = delete;

  // Opens bytes that must stay alive as long as the face.
  bool open(const std::vector<uint8_t>& bytes, long face_index = 0) {
    bytes_ = bytes;
    return FT_New_Memory_Face(lib_, bytes_.data(), static_cast<FT_Long>(bytes_.size()), face_index, &face_) == 0;
  }
  FT_Face face() const { return face_; }

  // Contours of glyph `index` in font units; false when FreeType cannot load it.
  bool load(unsigned index, std::vector<Contour>& contours, float& advance) {
    contours.clear();
    if (FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return false;
    const FT_Outline& o = face_->glyph->outline;
    int first = 0;
    for (int c = 0; c < o.n_contours; ++c) {
      Contour contour;
      for (int p = first; p <= o.contours[c]; ++p) {
        contour.push_back({static_cast<float>(o.points[p].x), static_cast<float>(o.points[p].y)});
      }
      first = o.contours[c] + 1;
      if (contour.size() > 1) contours.push_back(std::move(contour));
    }
    advance = static_cast<float>(face_->glyph->metrics.horiAdvance);
    return true;
  }

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
  std::vector<uint8_t> bytes_;
};

inline bool near(Point a, Point b, float tol) { return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol; }

// A path's subpaths as FreeType lays out an outline: every point in order
// (control points included), the closing point dropped when it repeats the
// first, and one-point contours left out.
inline std::vector<Contour> contours_of(const Path& path, float tol = 0.01f) {
  std::vector<Contour> out;
  Contour cur;
  auto flush = [&] {
    if (cur.size() > 1 && near(cur.front(), cur.back(), tol)) cur.pop_back();
    if (cur.size() > 1) out.push_back(cur);
    cur.clear();
  };
  for (const PathSeg& seg : path) {
    if (seg.kind == PathSegKind::MoveTo) flush();
    if (seg.kind == PathSegKind::Close) {
      flush();
      continue;
    }
    for (const Point& p : seg.points()) cur.push_back(p);
  }
  flush();
  return out;
}

// The contours ordered by their first point (where readers differ only in
// the order they draw the parts of a composite glyph).
inline std::vector<Contour> sorted(std::vector<Contour> contours) {
  // Whole units, as FreeType's unscaled points are.
  auto key = [](const Contour& c) { return std::pair{std::floor(c.front().x), std::floor(c.front().y)}; };
  std::stable_sort(contours.begin(), contours.end(), [&](const Contour& a, const Contour& b) { return key(a) < key(b); });
  return contours;
}

// A glyph-space path as FreeType reports an unscaled outline: FreeType
// applies what the FontMatrix does beyond a uniform scale (an oblique
// font's shear, for one), normalised so that the y scale is 1.
inline Path as_freetype_sees(const Path& path, const Matrix& font_matrix) {
  float s = std::fabs(font_matrix.d);
  if (s == 0) return path;
  Matrix n{font_matrix.a / s, font_matrix.b / s, font_matrix.c / s, font_matrix.d / s, 0, 0};
  if (n.is_identity()) return path;
  return path.transformed(n);
}

// Empty when the contours agree point by point within `tol`; else what differs.
inline std::string compare_contours(const std::vector<Contour>& ours, const std::vector<Contour>& theirs, float tol) {
  std::ostringstream why;
  if (ours.size() != theirs.size()) {
    why << "contour count " << ours.size() << " vs " << theirs.size();
    return why.str();
  }
  for (size_t c = 0; c < ours.size(); ++c) {
    if (ours[c].size() != theirs[c].size()) {
      why << "contour " << c << " has " << ours[c].size() << " points vs " << theirs[c].size();
      return why.str();
    }
    for (size_t p = 0; p < ours[c].size(); ++p) {
      if (!near(ours[c][p], theirs[c][p], tol)) {
        why << "contour " << c << " point " << p << ": (" << ours[c][p].x << ", " << ours[c][p].y << ") vs ("
            << theirs[c][p].x << ", " << theirs[c][p].y << ")";
        return why.str();
      }
    }
  }
  return {};
}

inline std::vector<uint8_t> read_bytes(const std::string& path) {
  std::vector<uint8_t> out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
  }
  return out;
}

}  // namespace kx::testing
