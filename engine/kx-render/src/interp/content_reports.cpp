// What an interpreter with a content sink reports for every shown code:
// its Unicode text, font, device position, box, size, advance and colour.
#include <algorithm>
#include <cmath>

#include "kx/core/document.h"
#include "kx/core/text_string.h"
#include "kx/font/cid_to_unicode.h"
#include "kx/font/glyph_names.h"
#include "kx/render/font_name_style.h"
#include "kx/render/render_interpreter.h"

namespace kx {

namespace {

// Surrogates, 0xD800 to 0xDFFF, and values above 0x10FFFF are not characters and must not reach
// the UTF-8 encoder.
bool is_scalar(uint32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }

std::string scalar_text(char32_t c) {
  std::string out;
  append_utf8(out, c);
  return out;
}

std::optional<std::string> glyph_name_text(std::optional<std::string_view> name) {
  if (!name) return std::nullopt;
  return unicode_for_glyph_name(*name);
}

// The own program's name of the glyph a code selects (not the substitute's).
std::optional<std::string_view> program_glyph_name(const RenderFont& font, const GlyphChoice& glyph) {
  // A glyph with the substitute bit indexes another program, so looking it up in the font's own
  // would name an unrelated glyph.
  if (!font.program() || (glyph.glyph & kSubstituteGlyphBit)) return std::nullopt;
  return font.program()->glyph_name(glyph.glyph);
}

// The text of a code by the font's kind, without ToUnicode.
std::optional<std::string> text_by_font_kind(const RenderFont& font, uint32_t code, const GlyphChoice& glyph) {
  if (const RenderFontSimple* simple = font.simple()) {
    const auto byte = static_cast<uint8_t>(code);
    // The encoding's name goes first, then the program's. Only when both fail is a printable ASCII
    // code taken as its own text: 65 gives "A", while 200 gives nothing and ends as U+FFFD in
    // code_text.
    if (auto text = glyph_name_text(simple->encoding.get(byte)); text && !text->empty()) return text;
    if (auto text = glyph_name_text(program_glyph_name(font, glyph)); text && !text->empty()) return text;
    if (code >= 32 && code <= 126) return std::string(1, static_cast<char>(code));
    return std::nullopt;
  }
  if (const RenderFontType3* type3 = font.type3()) {
    return glyph_name_text(type3->glyph_names.get(static_cast<uint8_t>(code)));
  }
  if (const RenderFontType0* composite = font.type0()) {
    // The CID's known meaning in its ordering wins over reading the code as Unicode, and the glyph
    // name is the last resort.
    if (const std::optional<char32_t> c = cid_to_unicode(composite->ordering, glyph.cid)) return scalar_text(*c);
    if (composite->unicode_codes && is_scalar(code)) return scalar_text(code);
    return glyph_name_text(program_glyph_name(font, glyph));
  }
  return std::nullopt;
}

// ToUnicode first, then the font's own names; U+FFFD when nothing gives text.
std::string code_text(const RenderFont& font, uint32_t code, const GlyphChoice& glyph) {
  if (const std::optional<ToUnicodeMap>& map = font.to_unicode()) {
    // An empty mapping counts as none, so the font's own names still get a chance.
    if (const std::optional<std::string_view> text = map->text_for_code(code); text && !text->empty()) {
      return std::string(*text);
    }
  }
  if (std::optional<std::string> text = text_by_font_kind(font, code, glyph); text && !text->empty()) return *text;
  return "\xEF\xBF\xBD";
}

// Leaves out m.e and m.f, because an advance is a displacement and not a position. With a and d at
// 2, b and c at 0, the advance (3, 4) becomes (6, 8), of length 10.
float vector_length(const Matrix& m, float x, float y) {
  return std::hypot(m.a * x + m.c * y, m.b * x + m.d * y);
}

}  // namespace

void RenderInterpreter::record_font_ref(std::string_view name) {
  const std::optional<Object> entry = lookup_resource("Font", name);
  // Stays empty for a font that is missing or written directly in the resources, as neither has a
  // reference.
  state_.font_ref = entry ? entry->as_ref() : std::nullopt;
}

void RenderInterpreter::report_char(const RenderFontPtr& held, uint32_t code, const GlyphChoice& glyph,
                                    const GlyphPlacement& placement, const TextAdvance& advance) {
  const RenderFont& font = *held;
  CharReport report;
  report.text = code_text(font, code, glyph);
  // Shares the font's own string: the report keeps the font alive, not a copy.
  report.font_name = std::shared_ptr<const std::string>(held, &font.name());
  report.font_ref = state_.font_ref;
  report.code = code;
  report.cid = glyph.cid;
  const Matrix& trm = placement.device;
  report.matrix = trm;
  report.origin = Point{trm.e, trm.f};
  // A negative advance counts as zero width, so the box is not turned inside out before the
  // transform.
  report.box = trm.transform_rect(Rect{0, font.descent(), std::max(glyph.advance, 0.0f), font.ascent()});
  report.size = placement.pixel_size;
  report.advance = vector_length(Matrix::concat(text_matrix_, state_.ctm), advance.tx, advance.ty);
  const uint8_t mode = state_.text_render_mode;
  // Modes 1 and 5 stroke without filling. Mode 2 does both and reports the fill colour.
  const ColorState& colour = (mode == 1 || mode == 5) ? state_.stroke : state_.fill;
  for (size_t i = 0; i < 3; ++i) report.colour[i] = colour.rgb[i] / 255.0f;
  report.render_mode = mode;
  report.vertical = font.vertical();
  report.type3 = font.type3() != nullptr;
  report.program = font.program();
  // The flags are worked out again only when the font changes. Holding the pointer keeps that font
  // alive, so a new font cannot appear at the same address and pass for it.
  if (style_font_ != held) {
    style_font_ = held;
    style_flags_ = font_name_style_flags(font.name());
  }
  report.style = style_flags_;
  // sink_ is used without a check, so this method may only be called when a sink is set.
  sink_->on_char(report);
}

}  // namespace kx
