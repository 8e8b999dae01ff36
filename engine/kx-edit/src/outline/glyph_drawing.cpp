// Strings cut into codes and glyphs placed as the renderer places them:
// outline glyphs filled in a colour become their glyph's form, others paths
// painted per rendering mode, Type 3 glyphs a form of their procedure; the
// forms are drawn under each glyph's matrix.
#include <algorithm>
#include <cmath>

#include "kx/edit/content_syntax.h"
#include "kx/render/content_values.h"
#include "kx/render/text_placement.h"
#include "kx/writer/object_writer.h"
#include "text_outliner_p.h"

namespace kx {

// Moves the text matrix through strings and numbers in order. Glyphs that get a form are written
// to the output as they are met, while the others gather in fill_path_ for one paint operator
// after the last operand.
void TextOutliner::show_operands(std::span<const Object> operands) {
  for (const Object& operand : operands) {
    if (const Array* items = operand.as_array()) {
      for (const Object& item : *items) show_operand(item);
    } else {
      show_operand(operand);
    }
  }
  paint_fill_path();
}

void TextOutliner::show_operand(const Object& operand) {
  if (operand.is_string()) {
    const std::string_view text = *operand.as_string();
    show_string(Bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    return;
  }
  const std::optional<float> n = object_to_f32(operand);
  if (!n) return;
  // In thousandths of the font size, and subtracted: -250 at size 12 moves 3 units forward, 250
  // moves 3 back. Horizontal scale applies only to horizontal fonts; vertical ones move along y.
  const float d = -*n / 1000 * state_.size;
  if (state_.font.font && state_.font.font->vertical()) {
    advance_text_matrix(text_matrix_, 0, d);
  } else {
    advance_text_matrix(text_matrix_, d * state_.horizontal_scale, 0);
  }
}

void TextOutliner::show_string(Bytes text) {
  const RenderFontPtr font = state_.font.font;
  if (!font) return;
  const TextParams params{state_.size, state_.char_spacing, state_.word_spacing, state_.horizontal_scale,
                          state_.rise};
  size_t pos = 0;
  while (pos < text.size()) {
    const ShownCode shown = next_shown_code(*font, text.subspan(pos));
    // A code that takes no bytes would leave pos where it is and loop forever.
    if (shown.bytes == 0) break;
    pos += shown.bytes;
    const uint32_t code = shown.code;
    const uint32_t cid = shown.cid;

    const GlyphChoice glyph = font->glyph(code, cid);
    const TextAdvance advance =
        text_advance(params, glyph.advance, shown.is_space, cid_vertical_metrics(*font, cid, glyph.advance));
    // The identity keeps trm in user space, where the paths and the `cm` of each form are written.
    const Matrix trm = glyph_device_matrix(params, text_matrix_, Matrix::identity(), advance.origin_offset).user;
    // Past the run's budget glyphs are counted and skipped, never drawn.
    ++context_.glyphs;
    if (context_.glyphs <= kMaxOutlineGlyphs && trm.is_finite()) {
      if (font->type3()) {
        draw_type3_glyph(*font, code, trm);
      } else {
        draw_outline_glyph(*font, code, glyph.glyph, trm);
      }
    }
    // Runs for undrawn glyphs too, so that those after them keep their places.
    advance_text_matrix(text_matrix_, advance.tx, advance.ty);
  }
}

void TextOutliner::draw_outline_glyph(const RenderFont& font, uint32_t code, uint32_t glyph, const Matrix& trm) {
  const uint8_t mode = state_.render_mode;
  if (mode == 3) return;
  // The bit selects the font's substitute program and must be masked off before the rest serves as
  // a glyph number there.
  const bool substitute = glyph & kSubstituteGlyphBit;
  const FontProgram* program = substitute ? font.substitute_program().get() : font.program().get();
  const uint32_t glyph_id = substitute ? glyph & ~kSubstituteGlyphBit : glyph;
  // Glyph 0 is .notdef or no glyph at all; the renderer never draws it.
  if (!program || glyph_id == 0) return;
  const std::shared_ptr<const Path> outline = program->glyph_path(glyph_id);
  if (!outline || outline->empty()) return;
  const float s = font.simple() ? font.simple()->scales[code & 0xFF] : 1.0f;
  const Matrix& fm = program->font_matrix();
  // The width scale multiplies only a and b, stretching the glyph along its own x axis. The form's
  // matrix is built the same way, so form and path place a glyph alike.
  const Matrix m = Matrix::concat(Matrix{s * fm.a, s * fm.b, fm.c, fm.d, fm.e, fm.f}, trm);
  if (!m.is_finite()) return;
  // A page sets most of its text in a few glyphs: each is written once.
  if (mode == 0 && !state_.fill_may_be_pattern && draw_glyph_form(*program, glyph_id, s, trm)) return;
  const float em = std::min(std::hypot(trm.a, trm.b), std::hypot(trm.c, trm.d));
  if (mode != 7) {
    fill_path_.extend_transformed(*outline, m);
    // One rounding step serves the whole gathered path, so the smallest glyph decides it: ems of
    // 12 and 6 leave 6.
    fill_em_ = std::min(fill_em_, em);
  }
  // Modes 4 to 7 also add to the clip, which paint_fill_path leaves alone.
  if (mode >= 4) {
    clip_path_.extend_transformed(*outline, m);
    clip_em_ = std::min(clip_em_, em);
  }
}

void TextOutliner::paint_fill_path() {
  if (fill_path_.empty()) return;
  // Indexed by render mode, which must be 0 to 7. Modes 4 to 6 paint as 0 to 2; 3 and 7 paint
  // nothing.
  static constexpr const char* kPaint[8] = {"f\n", "S\n", "B\n", nullptr, "f\n", "S\n", "B\n", nullptr};
  if (const char* paint = kPaint[state_.render_mode]) {
    write_path_ops(out_, fill_path_, outline_step(fill_em_));
    out_ += paint;
  }
  fill_path_.clear();
  fill_em_ = kNoGlyphEm;
}

void TextOutliner::draw_type3_glyph(const RenderFont& font, uint32_t code, const Matrix& trm) {
  const uint8_t mode = state_.render_mode;
  if (mode == 3 || mode == 7) return;
  std::string own_key;
  const std::string* key = &own_key;
  // A procedure without resources of its own draws with those of the walk, so their key must go
  // with the request; if there is none, the glyph is skipped.
  if (!font.type3()->resources) {
    const std::optional<std::string>& walk_key = resources_key();
    if (!walk_key) return;
    key = &*walk_key;
  }
  const std::optional<ObjRef> form = type3_glyph_form(context_, font, code, resources_, *key, depth_);
  if (!form) return;
  write_form_use(trm, "KxT3_" + std::to_string(form->num) + "_" + std::to_string(form->gen), *form);
}

// False means nothing was written, and the caller then adds the glyph to the paths. The width
// scale goes into the form, not into trm, so each scale has its own form.
bool TextOutliner::draw_glyph_form(const FontProgram& program, uint32_t glyph_id, float width_scale,
                                   const Matrix& trm) {
  const std::optional<ObjRef> form = glyph_outline_form(context_, program, glyph_id, width_scale);
  if (!form) return false;
  // Object 12, generation 0 gives KxG_12_0, so repeated uses of a form share one name and one
  // resource entry.
  write_form_use(trm, "KxG_" + std::to_string(form->num) + "_" + std::to_string(form->gen), *form);
  return true;
}

void TextOutliner::write_form_use(const Matrix& m, std::string name, ObjRef form) {
  // One operator a line, as content is written everywhere else, so that
  // outlining the outlined page again changes nothing.
  out_ += "q\n";
  for (const float v : {m.a, m.b, m.c, m.d, m.e, m.f}) {
    emit_real(out_, v);
    out_ += ' ';
  }
  out_ += "cm\n";
  write_name(out_, name);
  out_ += " Do\nQ\n";
  add_xobject(std::move(name), form);
}

void TextOutliner::add_xobject(std::string name, ObjRef ref) {
  const bool known = std::any_of(xobjects_.begin(), xobjects_.end(),
                                 [&](const OutlineXObject& x) { return x.name == name; });
  if (!known) xobjects_.push_back({std::move(name), ref});
}

const std::optional<std::string>& TextOutliner::resources_key() {
  // The outer optional tells whether the key was computed, the inner whether there is one, so a
  // failure is remembered too.
  if (!resources_key_) resources_key_ = kx::resources_key(resources_);
  return *resources_key_;
}

}  // namespace kx
