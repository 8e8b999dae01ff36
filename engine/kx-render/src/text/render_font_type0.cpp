// Composite (Type0) fonts: the encoding CMap, the descendant CIDFont's
// program or an installed stand-in chosen by collection language, CID
// widths and vertical metrics, and the glyph of a CID.
#include <cmath>

#include "kx/core/document.h"
#include "kx/font/cid_to_unicode.h"
#include "kx/font/cjk_fonts.h"
#include "kx/font/installed_fonts.h"
#include "kx/font/substitute_fonts.h"
#include "kx/render/render_font.h"

namespace kx {

namespace {

// Turns a failed lookup into a null pointer, so that stand_in_program can chain its choices with
// plain tests.
FontProgramPtr fallback_for(std::string_view language) {
  Result<FontProgramPtr> program = cjk_fallback_font(language);
  return program ? std::move(program).value() : nullptr;
}

FontProgramPtr by_name(std::string_view name, const FontStyle& style) {
  Result<FontProgramPtr> program = system_font_for_name(name, style);
  return program ? std::move(program).value() : nullptr;
}

// The installed program for a CIDFont without one: the CJK fallback of its
// collection's language first, unless KXPDF_CJK_FONT asks for fonts by name,
// which are then taken only when they can write the language.
FontProgramPtr stand_in_program(std::string_view name, const FontStyle& style, const std::string& ordering) {
  const std::optional<std::string_view> language = cjk_language(ordering);
  // An ordering that names no CJK language skips this branch and ends with the font found by name,
  // or null if there is none.
  if (language && !cjk_font_named_mode()) {
    if (FontProgramPtr fallback = fallback_for(*language)) return fallback;
    return by_name(name, style);
  }
  FontProgramPtr named = by_name(name, style);
  if (!language) return named;
  if (named) {
    const std::optional<CjkLanguage> tag = canonical_cjk_language(*language);
    // In named mode a font found by name must have the language's test character to win at once.
    // One that lacks it is still returned when the language fallback fails too, since some program
    // is preferred to none.
    if (tag && named->has_glyph_for_char(cjk_test_character(*tag))) return named;
    if (FontProgramPtr fallback = fallback_for(*language)) return fallback;
    return named;
  }
  return fallback_for(*language);
}

std::optional<float> number(const Object& object) {
  if (auto i = object.as_int()) return static_cast<float>(*i);
  if (auto r = object.as_real(); r && std::isfinite(*r)) return static_cast<float>(*r);
  return std::nullopt;
}

// The single character of a UTF-8 text, or none.
std::optional<char32_t> single_char(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  // A lead byte in 0x80..0xBF is a continuation byte and gets length 0, which the next line
  // rejects together with text holding more than one character: "fi" has lead length 1 but size 2.
  size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || length != text.size()) return std::nullopt;
  if (length == 1) return lead;
  // The shift keeps just the payload bits of the lead. For E4 B8 AD the length is 3 and the mask
  // 0x0F, leaving 4; the loop then makes 0x138 and finally 0x4E2D.
  char32_t c = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) c = c << 6 | (byte(i) & 0x3F);
  return c;
}

// Surrogates are left out because they are halves of UTF-16 pairs, not characters.
bool is_scalar(uint32_t code) { return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF); }

uint32_t glyph_or_zero(std::optional<uint16_t> glyph) { return glyph.value_or(0); }

}  // namespace

Result<RenderFont> RenderFont::load_type0(const Document& doc, const Dict& font_dict, const std::string& name) {
  KX_TRY_ASSIGN(CMapRef cmap, read_encoding_cmap(doc, font_dict));
  const Object descendants = doc.get_resolved(font_dict, "DescendantFonts").value_or(Object());
  const Array* list = descendants.as_array();
  Object first;
  // A missing or empty array, or a reference that fails to resolve, leaves a null object here and
  // so ends in the syntax error below. Only the first descendant is used.
  if (list && !list->empty()) first = doc.resolve(list->front()).value_or(Object());
  const Dict* descendant = first.dict_like();
  if (!descendant) return Error::syntax("Type0 font without descendant");

  const std::optional<Dict> descriptor = doc.get_dict(*descendant, "FontDescriptor");
  const FontStyle style = read_font_style(doc, descriptor ? &*descriptor : nullptr);
  std::optional<std::string> ordering;
  if (std::optional<Dict> info = doc.get_dict(*descendant, "CIDSystemInfo")) {
    const Object value = doc.get_resolved(*info, "Ordering").value_or(Object());
    if (value.is_string()) ordering = value.bytes_payload()->to_string_lossy();
  }

  RenderFontType0 t0;
  // The CMap is read here and again for its name, so both must come before cmap is moved into
  // t0.encoding.
  t0.ordering = cid_ordering(std::move(ordering), cmap.get()).value_or(std::string());
  FontProgramPtr program = descriptor ? read_font_program(doc, *descriptor) : nullptr;
  const bool embedded = program != nullptr;
  if (!embedded) {
    // The descendant's own BaseFont is preferred, without its subset tag, since an installed font
    // would not be known by a tagged name. The Type0 font's name serves when that entry is
    // missing.
    const std::optional<std::string> own = read_name_entry(doc, *descendant, "BaseFont");
    program = stand_in_program(own ? strip_subset_tag_owned(*own) : name, style, t0.ordering);
  }
  if (embedded) t0.cid_to_gid = read_cid_to_gid_map(doc, *descendant, *program);
  const Object dw = doc.get_resolved(*descendant, "DW").value_or(Object());
  // The file gives widths in thousandths of the font size. They are scaled once here, so a missing
  // DW becomes 1.0 and text_advance can multiply by the size directly.
  t0.default_width = number(dw).value_or(1000) / 1000;
  t0.widths = read_cid_widths(doc, *descendant);
  for (CidWidthRange& range : t0.widths) range.width /= 1000;
  const Object dw2 = doc.get_resolved(*descendant, "DW2").value_or(Object());
  if (const Array* pair = dw2.as_array(); pair && pair->size() >= 2) {
    const std::optional<float> vy = number((*pair)[0]);
    const std::optional<float> w1y = number((*pair)[1]);
    // Both numbers must be usable or neither is taken, which leaves the defaults of
    // RenderFontType0 in place. A pair of 880 and -1000 gives 0.88 and -1.
    if (vy && w1y) {
      t0.default_vy = *vy / 1000;
      t0.default_w1y = *w1y / 1000;
    }
  }
  t0.vertical = read_cid_vertical_metrics(doc, *descendant);
  for (CidVerticalMetrics& range : t0.vertical) {
    range.w1y /= 1000;
    range.vx /= 1000;
    range.vy /= 1000;
  }
  t0.unicode_codes = is_unicode_cmap_name(cmap->name());
  t0.substituted = !embedded;
  t0.encoding = std::move(cmap);

  RenderFont font(std::move(t0));
  // The ascent, descent and font matrix are taken from program before it is moved into the font
  // below. The flag embedded was saved earlier for the same reason.
  const auto [ascent, descent] = font_ascent_descent(doc, descriptor ? &*descriptor : nullptr, program.get());
  font.ascent_ = ascent;
  font.descent_ = descent;
  if (program) font.font_matrix_ = program->font_matrix();
  font.program_ = std::move(program);
  font.substituted_ = !embedded;
  return font;
}

GlyphChoice RenderFont::type0_glyph(const RenderFontType0& t0, uint32_t code, uint32_t cid) const {
  const CidWidthRange* range = find_cid_range(t0.widths, cid);
  GlyphChoice out{0, range ? range->width : t0.default_width, cid};
  if (!program_) return out;
  if (!t0.substituted) {
    if (t0.cid_to_gid) {
      // An explicit map has the last word: a CID past its end gives glyph 0 and is not offered to
      // the program.
      out.glyph = cid < t0.cid_to_gid->size() ? (*t0.cid_to_gid)[cid] : 0;
    } else {
      out.glyph = glyph_or_zero(program_->glyph_for_cid(cid));
    }
    return out;
  }
  // A substitute knows characters, not this font's CIDs: the first source
  // of a character decides, and finding no glyph there ends the search.
  if (to_unicode_) {
    // ToUnicode is looked up by character code, the other sources mostly by CID. Text of several
    // characters, such as a ligature's, cannot name one glyph here and falls through to the CID.
    if (std::optional<std::string_view> text = to_unicode_->text_for_code(code)) {
      if (std::optional<char32_t> c = single_char(*text)) {
        out.glyph = glyph_or_zero(program_->glyph_for_char(*c));
        return out;
      }
    }
  }
  if (std::optional<char32_t> c = cid_to_unicode(t0.ordering, cid)) {
    out.glyph = glyph_or_zero(program_->glyph_for_char(*c));
  } else if (t0.unicode_codes && is_scalar(code)) {
    out.glyph = glyph_or_zero(program_->glyph_for_char(code));
  } else if (t0.ordering.empty() || t0.ordering == "Identity") {
    out.glyph = glyph_or_zero(program_->glyph_for_cid(cid));
  }
  return out;
}

}  // namespace kx
