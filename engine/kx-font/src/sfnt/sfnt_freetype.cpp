#include "kx/font/sfnt_freetype.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CID_H
#include FT_FONT_FORMATS_H
#include FT_OUTLINE_H

#include <cstring>
#include <mutex>

namespace kx {

namespace {

// FreeType reports 26.6 coordinates; at one pixel per font unit that is
// 1/64 font unit, fine enough for CFF's fractional coordinates.
constexpr float kFrom26Dot6 = 1.0f / 64.0f;

struct OutlineSink {
  Path* path;
  float scale;
  bool open = false;
};

Point to_point(const FT_Vector* v, float scale) { return {float(v->x) * scale, float(v->y) * scale}; }

int sink_move(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  if (s->open) s->path->close();
  Point p = to_point(to, s->scale);
  s->path->move_to(p.x, p.y);
  s->open = true;
  return 0;
}

int sink_line(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  Point p = to_point(to, s->scale);
  s->path->line_to(p.x, p.y);
  return 0;
}

int sink_conic(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  Point c = to_point(control, s->scale), p = to_point(to, s->scale);
  s->path->quad_to(c.x, c.y, p.x, p.y);
  return 0;
}

int sink_cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  Point a = to_point(c1, s->scale), b = to_point(c2, s->scale), p = to_point(to, s->scale);
  s->path->curve_to(a.x, a.y, b.x, b.y, p.x, p.y);
  return 0;
}

// One library (the default modules) for every face of the process: making
// one per face cost as much as reading the face, for documents of a hundred
// small subsets. FreeType asks that a shared library's faces be made and
// dropped under a lock; each face is then used under its own.
struct SharedLibrary {
  FT_Library library = nullptr;
  std::mutex lock;
};

SharedLibrary& shared_library() {
  static SharedLibrary* shared = [] {
    auto* s = new SharedLibrary();
    if (FT_Init_FreeType(&s->library) != 0) s->library = nullptr;
    return s;
  }();
  return *shared;
}

}  // namespace

std::unique_ptr<FreeTypeFace> FreeTypeFace::open(Bytes data, uint32_t face_index) {
  if (face_index > 0xFFFF || data.empty()) return nullptr;
  SharedLibrary& shared = shared_library();
  if (!shared.library) return nullptr;
  std::unique_ptr<FreeTypeFace> face(new FreeTypeFace());
  {
    std::lock_guard lock(shared.lock);
    if (FT_New_Memory_Face(shared.library, data.data(), FT_Long(data.size()), FT_Long(face_index), &face->face_) != 0) {
      face->face_ = nullptr;
      return nullptr;
    }
  }
  FT_Face f = face->face_;
  const char* format = FT_Get_Font_Format(f);
  if (format && std::strcmp(format, "TrueType") == 0) {
    face->driver_ = FreeTypeDriver::TrueType;
  } else if (format && std::strcmp(format, "CFF") == 0) {
    face->driver_ = FreeTypeDriver::Cff;
  }
  face->is_sfnt_ = FT_IS_SFNT(f);
  face->glyph_count_ = f->num_glyphs > 0 ? uint32_t(f->num_glyphs) : 0;
  face->units_per_em_ = f->units_per_EM;
  if (face->driver_ == FreeTypeDriver::Cff) {
    FT_Bool cid = 0;
    if (FT_Get_CID_Is_Internally_CID_Keyed(f, &cid) == 0) face->cid_keyed_ = cid != 0;
  }
  // One pixel per font unit, so unhinted outlines come out in font units
  // with FreeType's fractional precision rather than rounded to integers.
  if (FT_IS_SCALABLE(f) && face->units_per_em_ > 0) {
    face->scaled_ = FT_Set_Char_Size(f, 0, FT_F26Dot6(face->units_per_em_) * 64, 72, 72) == 0;
  }
  return face;
}

FreeTypeFace::~FreeTypeFace() {
  if (!face_) return;
  std::lock_guard lock(shared_library().lock);
  FT_Done_Face(face_);
}

std::optional<FreeTypeFace::Glyph> FreeTypeFace::load_glyph(uint32_t glyph_id) const {
  if (glyph_id >= glyph_count_) return std::nullopt;
  std::lock_guard lock(mutex_);
  FT_Int32 flags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT | FT_LOAD_IGNORE_TRANSFORM;
  if (!scaled_) flags |= FT_LOAD_NO_SCALE;
  if (FT_Load_Glyph(face_, glyph_id, flags) != 0) return std::nullopt;
  FT_GlyphSlot slot = face_->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return std::nullopt;
  Glyph out;
  const float scale = scaled_ ? kFrom26Dot6 : 1.0f;
  out.advance = scaled_ ? float(slot->linearHoriAdvance) / 65536.0f : float(slot->advance.x);
  const FT_Outline& outline = slot->outline;
  out.path = Path::with_capacity(size_t(outline.n_points) + size_t(outline.n_contours));
  FT_Outline_Funcs funcs{};
  funcs.move_to = sink_move;
  funcs.line_to = sink_line;
  funcs.conic_to = sink_conic;
  funcs.cubic_to = sink_cubic;
  OutlineSink sink{&out.path, scale};
  if (FT_Outline_Decompose(&slot->outline, &funcs, &sink) != 0) return std::nullopt;
  if (sink.open) out.path.close();
  return out;
}

std::optional<uint32_t> FreeTypeFace::cid_for_glyph(uint32_t glyph_id) const {
  if (!cid_keyed_ || glyph_id >= glyph_count_) return std::nullopt;
  std::lock_guard lock(mutex_);
  FT_UInt cid = 0;
  if (FT_Get_CID_From_Glyph_Index(face_, glyph_id, &cid) != 0) return std::nullopt;
  return uint32_t(cid);
}

std::optional<std::string> FreeTypeFace::glyph_name(uint32_t glyph_id) const {
  if (glyph_id >= glyph_count_ || !FT_HAS_GLYPH_NAMES(face_)) return std::nullopt;
  std::lock_guard lock(mutex_);
  char name[128];
  if (FT_Get_Glyph_Name(face_, glyph_id, name, sizeof name) != 0 || name[0] == 0) return std::nullopt;
  return std::string(name);
}

}  // namespace kx
