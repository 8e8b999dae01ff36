// FreeType as the independent reference for the font handle tests: a face
// of a font file read with FreeType's own loaders, asked for character
// glyphs, advances and outlines in the units the C interface uses (ems for
// advances, thousandths of an em for outlines).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kx::capi_test {

// One segment as the C interface reports it: kind 0 move, 1 line, 2 quad,
// 3 cubic; points as x, y pairs.
struct Segment {
  int kind = 0;
  std::vector<float> points;
};

class FreeTypeFace {
 public:
  static std::unique_ptr<FreeTypeFace> open(const std::string& path, int face_index) {
    auto face = std::unique_ptr<FreeTypeFace>(new FreeTypeFace);
    if (FT_Init_FreeType(&face->library_) != 0) return nullptr;
    if (FT_New_Face(face->library_, path.c_str(), face_index, &face->face_) != 0) return nullptr;
    return face;
  }
  ~FreeTypeFace() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;

  int glyph_count() const { return static_cast<int>(face_->num_glyphs); }
  int units_per_em() const { return face_->units_per_EM; }
  bool scalable_sfnt() const { return FT_IS_SFNT(face_); }
  int char_index(unsigned long c) const { return static_cast<int>(FT_Get_Char_Index(face_, c)); }

  // Advance in ems; NaN when FreeType cannot load the glyph.
  float advance_em(int glyph) const {
    if (!load(glyph)) return std::nanf("");
    return static_cast<float>(face_->glyph->metrics.horiAdvance) / static_cast<float>(em_units());
  }

  // The outline's segments in thousandths of an em, each contour closed by a
  // line back to its start when FreeType adds one. Empty without an outline.
  std::vector<Segment> outline(int glyph) const {
    std::vector<Segment> out;
    if (!load(glyph) || face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return out;
    Sink sink{&out, 1000.0f / static_cast<float>(em_units())};
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* user) { return static_cast<Sink*>(user)->add(0, {to}); };
    funcs.line_to = [](const FT_Vector* to, void* user) { return static_cast<Sink*>(user)->add(1, {to}); };
    funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* user) {
      return static_cast<Sink*>(user)->add(2, {c, to});
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
      return static_cast<Sink*>(user)->add(3, {c1, c2, to});
    };
    FT_Outline_Decompose(&face_->glyph->outline, &funcs, &sink);
    return out;
  }

 private:
  FreeTypeFace() = default;

  struct Sink {
    std::vector<Segment>* out;
    float scale;
    int add(int kind, std::initializer_list<const FT_Vector*> pts) {
      Segment s{kind, {}};
      for (const FT_Vector* p : pts) {
        s.points.push_back(static_cast<float>(p->x) * scale);
        s.points.push_back(static_cast<float>(p->y) * scale);
      }
      out->push_back(std::move(s));
      return 0;
    }
  };

  // Type 1 faces report 1000 units per em; their advances are in the same
  // units.
  int em_units() const { return face_->units_per_EM ? face_->units_per_EM : 1000; }
  bool load(int glyph) const {
    return FT_Load_Glyph(face_, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0;
  }

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

}  // namespace kx::capi_test
