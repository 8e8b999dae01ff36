/*
 * Builds a Font from a loaded font program and answers questions about its glyphs. The load
 * functions check the face index, pick a name and hand the program to make, which decides style
 * flags, vertical metrics, bounding box and italic angle once and stores them. Later calls read
 * the program for glyph ids, advances and outlines. Metrics and advances are in em units, outlines
 * in thousandths of an em. The single-face bytes and their digest are computed on first use.
 */
#include "kx/font/font.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "kx/core/crypto.h"
#include "kx/core/text_string.h"
#include "kx/font/encoding.h"
#include "kx/font/glyph_names.h"
#include "kx/font/sfnt_directory.h"
#include "kx/font/sfnt_face.h"
#include "utf8_scalars.h"

namespace kx {

namespace {

using font_text::for_each_scalar;

// Reads a signed big-endian value; the caller must have checked that at + 1 is in range. Bytes FF
// 38 give 0xFF38, which is -200.
int16_t be16s(Bytes b, size_t at) { return int16_t(uint16_t((b[at] << 8) | b[at + 1])); }

// A program that reports 0 gets 1, so the divisions by this value stay defined.
float units_per_em(const FontProgram& program) {
  return program.units_per_em() == 0 ? 1.0f : float(program.units_per_em());
}

// Factor from glyph units to ems. The absolute value keeps advances from turning negative under a
// mirrored matrix.
float em_scale(const FontProgram& program) { return std::fabs(program.font_matrix().a); }

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

struct VerticalMetrics {
  float ascent = 0;
  float descent = 0;
  float cap_height = 0;
  float x_height = 0;
};

// Each metric falls back from the font's own value, if plausible, to a measured letter, then to a
// constant or ratio. The order matters: cap height may derive from ascent, and x-height from cap
// height.
VerticalMetrics decide_vertical_metrics(const FontProgram& program) {
  VerticalMetrics m;
  const float upem = units_per_em(program);
  const auto top = [&](char32_t c) -> std::optional<float> {
    if (auto box = program.char_bounds(c)) return box->y1;
    return std::nullopt;
  };
  const auto bottom = [&](char32_t c) -> std::optional<float> {
    if (auto box = program.char_bounds(c)) return box->y0;
    return std::nullopt;
  };

  std::optional<float> ascent;
  if (auto a = program.ascender()) {
    // An ascender of 1900 at 2048 units per em gives about 0.93 and is kept; 0, negative or 3 ems
    // and more are rejected.
    const float v = *a / upem;
    if (v > 0 && v < 3) ascent = v;
  }
  if (!ascent) {
    auto t = top('d');
    if (!t) t = top('H');
    // A measured top is raised to at least 0.5, so a tiny or damaged glyph can't flatten the line.
    ascent = t ? std::max(*t, 0.5f) : 0.8f;
  }
  m.ascent = *ascent;

  std::optional<float> descent;
  if (auto d = program.descender()) {
    const float v = *d / upem;
    if (v > -3 && v < 0) descent = v;
  }
  if (!descent) {
    auto b = bottom('p');
    if (!b) b = bottom('g');
    // Descent is negative below the baseline, so min keeps it at -0.05 or lower.
    descent = b ? std::min(*b, -0.05f) : -0.2f;
  }
  m.descent = *descent;

  auto [cap, x] = program.cap_and_x_height();
  if (cap && *cap / upem > 0 && *cap / upem < 2) {
    m.cap_height = *cap / upem;
  } else if (auto t = top('H')) {
    m.cap_height = *t;
  } else {
    // With the default ascent of 0.8 this gives 0.7, and the x-height ratio below then gives 0.49.
    m.cap_height = 0.875f * m.ascent;
  }
  if (x && *x / upem > 0 && *x / upem < 2) {
    m.x_height = *x / upem;
  } else if (auto t = top('x')) {
    m.x_height = *t;
  } else {
    m.x_height = 0.7f * m.cap_height;
  }
  return m;
}

// A NaN edge fails the comparison, so such a box counts as invalid too.
bool box_is_valid(const Rect& r) { return r.x0 < r.x1 && r.y0 < r.y1; }

// Prefers the box in the sfnt head table; otherwise joins the line box with the bounds of a few
// large or deep letters.
Rect decide_bbox(const FontProgram& program, float ascent, float descent) {
  if (const SfntFace* face = program.sfnt()) {
    Bytes head = face->table(sfnt_tag("head"));
    // The four box edges occupy bytes 36 to 43.
    if (head.size() >= 44) {
      Rect units{float(be16s(head, 36)), float(be16s(head, 38)), float(be16s(head, 40)), float(be16s(head, 42))};
      Rect em = program.font_matrix().transform_rect(units);
      if (box_is_valid(em) && std::fabs(em.x1) < 10 && std::fabs(em.y1) < 10) return em;
    }
  }
  using geometry_detail::max_ignoring_nan;
  using geometry_detail::min_ignoring_nan;
  Rect box{0, descent, 1, ascent};
  if (auto h = program.char_bounds('H')) {
    box = *h;
    // The box of H is widened to hold the line box, or replaced by it when empty.
    if (ascent > descent) {
      if (box_is_valid(box)) {
        box.x0 = std::min(box.x0, 0.0f);
        box.x1 = std::max(box.x1, 1.0f);
        box.y0 = std::min(box.y0, descent);
        box.y1 = std::max(box.y1, ascent);
      } else {
        box = Rect{0, descent, 1, ascent};
      }
    }
  }
  for (char32_t c : {U'g', U'W', U'M', U'\uD55C', U'j'}) {
    auto glyph_box = program.char_bounds(c);
    if (!glyph_box) continue;
    // An empty box can't be extended meaningfully, so the first measured glyph replaces it.
    if (box.x1 <= box.x0 || box.y1 <= box.y0) {
      box = *glyph_box;
    } else if (box_is_valid(*glyph_box)) {
      box.x0 = min_ignoring_nan(box.x0, glyph_box->x0);
      box.y0 = min_ignoring_nan(box.y0, glyph_box->y0);
      box.x1 = max_ignoring_nan(box.x1, glyph_box->x1);
      box.y1 = max_ignoring_nan(box.y1, glyph_box->y1);
    }
  }
  return box;
}

float italic_angle_of(const FontProgram& program) {
  const SfntFace* face = program.sfnt();
  if (!face) return 0;
  Bytes post = face->table(sfnt_tag("post"));
  if (post.size() < 8) return 0;
  // The angle is 16.16 fixed point. The low half goes through uint16_t so its sign bit can't
  // spread over the high half: 0xFFF40000 gives -12 degrees.
  const int32_t fixed = int32_t((uint32_t(uint16_t(be16s(post, 4))) << 16) | uint16_t(be16s(post, 6)));
  return float(fixed) / 65536.0f;
}

// A face index other than 0 needs a collection that has that face.
Status check_face_index(Bytes bytes, uint32_t face_index) {
  if (face_index == 0) return {};
  // The size test makes bytes 8 to 11, the big-endian face count, readable.
  const bool collection = bytes.size() > 11 && bytes[0] == 't' && bytes[1] == 't' && bytes[2] == 'c' && bytes[3] == 'f';
  if (collection) {
    const uint32_t faces = (uint32_t(bytes[8]) << 24) | (uint32_t(bytes[9]) << 16) | (uint32_t(bytes[10]) << 8) | bytes[11];
    if (face_index < faces) return {};
  }
  return Error::font("font has no face " + std::to_string(face_index));
}

}  // namespace

// An explicit name wins over the program's own. The name must be settled before the style flags,
// which are partly read from it.
FontPtr Font::make(FontProgramPtr program, std::optional<std::string> name, bool substitute,
                   std::optional<uint32_t> pdf_flags) {
  std::shared_ptr<Font> font(new Font());
  if (name) {
    font->name_ = std::move(*name);
  } else if (program->font_name()) {
    font->name_ = *program->font_name();
  } else {
    font->name_ = "Unnamed";
  }
  font->flags_ = font_style_flags(*program, font->name_, pdf_flags);
  const VerticalMetrics metrics = decide_vertical_metrics(*program);
  font->ascent_ = metrics.ascent;
  font->descent_ = metrics.descent;
  font->cap_height_ = metrics.cap_height;
  font->x_height_ = metrics.x_height;
  font->bbox_ = decide_bbox(*program, metrics.ascent, metrics.descent);
  font->italic_angle_ = italic_angle_of(*program);
  font->substitute_ = substitute;
  // Moved last, because the steps above still read through program.
  font->program_ = std::move(program);
  return font;
}

Result<FontPtr> Font::load_memory(SharedBytes bytes, uint32_t face_index) {
  auto format = detect_font_format(bytes.span());
  if (!format) return Error::font("unrecognized font program format");
  // Checked before loading, so a bad index is reported as such.
  KX_TRY(check_face_index(bytes.span(), face_index));
  KX_TRY_ASSIGN(FontProgramPtr program, FontProgram::load(FontData(std::move(bytes)), *format, face_index));
  return make(std::move(program));
}

Result<FontPtr> Font::load_file(const std::string& path, uint32_t face_index) {
  KX_TRY_ASSIGN(FontProgramPtr program, FontProgram::from_file(path, face_index));
  // Here the check follows loading, since the program holds the file's bytes.
  KX_TRY(check_face_index(program->bytes(), face_index));
  std::optional<std::string> name = program->font_name();
  if (!name) {
    std::string stem = std::filesystem::path(path).stem().string();
    // A file name need not be UTF-8; if it isn't, make falls through to "Unnamed".
    if (is_valid_utf8(stem)) name = std::move(stem);
  }
  return make(std::move(program), std::move(name));
}

// Returns 0 when there is no glyph, including for surrogates and values past U+10FFFF.
uint16_t Font::glyph_for_char(uint32_t c) const {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  if (auto g = program_->glyph_for_char(c)) return *g;
  // A TrueType font with only Macintosh or symbol subtables: reach its
  // glyphs through the Mac Roman code of the character's standard name.
  if (!program_->sfnt() || program_->has_unicode_cmap()) return 0;
  std::optional<uint8_t> code;
  if (c < 128) {
    code = uint8_t(c);
  } else if (auto name = glyph_name_for_unicode(c)) {
    // For example U+00E9 is named eacute, whose Mac Roman code is 0x8E.
    code = mac_roman_code_for_glyph_name(*name);
  }
  if (!code) return 0;
  const uint16_t glyph = program_->glyph_for_code(*code).value_or(0);
  // The font's own table may name a glyph it doesn't have.
  return glyph < program_->glyph_count() ? glyph : 0;
}

float Font::advance(uint32_t glyph_id) const {
  if (glyph_id >= program_->glyph_count()) return 0;
  return finite_or_zero(program_->glyph_advance(glyph_id) * em_scale(*program_));
}

// Sums plain advances in ems, without kerning; characters lacking a glyph add nothing.
float Font::text_width(std::string_view utf8) const {
  const FontProgram& program = *program_;
  const float scale = em_scale(program);
  float width = 0;
  for_each_scalar(utf8, [&](char32_t c) {
    auto g = program.glyph_for_char(c);
    if (!g || *g >= program.glyph_count()) return;
    width += finite_or_zero(program.glyph_advance(*g) * scale);
  });
  return width;
}

std::optional<Path> Font::glyph_path(uint32_t glyph_id) const {
  auto path = program_->glyph_path(glyph_id);
  if (!path) return std::nullopt;
  const Matrix& m = program_->font_matrix();
  // With a matrix scale of 1/2048, a coordinate of 1024 becomes 500.
  return path->transformed(Matrix{m.a * 1000, m.b * 1000, m.c * 1000, m.d * 1000, m.e * 1000, m.f * 1000});
}

// For a collection, returns the one face as a standalone font, or the whole data if extraction
// fails. call_once lets threads share the cached result.
SharedBytes Font::face_data() const {
  std::call_once(face_once_, [&] {
    if (program_->is_collection()) {
      if (auto face = extract_collection_face(program_->bytes(), program_->face_index())) {
        face_data_ = SharedBytes::adopt(std::move(*face));
        return;
      }
    }
    face_data_ = program_->data();
  });
  return face_data_;
}

// Keeps the leading bytes of the SHA-256 of face_data(). It needs its own once flag, because
// face_data() enters the other one inside this call.
FontDigest Font::digest() const {
  std::call_once(digest_once_, [&] {
    const Sha256Digest full = sha256(face_data().view());
    std::copy_n(full.begin(), digest_.size(), digest_.begin());
  });
  return digest_;
}

// Width at the given size: an advance of 500 at scale 0.001 and size 12 is 6. Glyph 0 counts as no
// width.
float font_char_width(const Font& font, char32_t c, float size) {
  const uint16_t g = font.glyph_for_char(c);
  const FontProgram& program = *font.program();
  if (g == 0 || g >= program.glyph_count()) return 0;
  return finite_or_zero(program.glyph_advance(g) * em_scale(program) * size);
}

}  // namespace kx
