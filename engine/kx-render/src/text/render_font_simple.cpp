// Simple fonts (Type1, MMType1, TrueType and any other subtype): every code's
// glyph, width and horizontal scale decided once into 256-entry tables.
#include <cmath>

#include "kx/core/document.h"
#include "kx/font/standard14.h"
#include "kx/font/substitute_fonts.h"
#include "kx/render/render_font.h"

namespace kx {

namespace {

std::optional<uint32_t> found(std::optional<uint16_t> glyph) {
  // Glyph 0 is the missing-glyph shape, so it counts as not found and the next lookup gets its
  // turn.
  if (glyph && *glyph != 0) return *glyph;
  return std::nullopt;
}

// The width of a code without a glyph name in a standard-14 font: the
// common width of space and M when they agree (monospaced fonts), else 250.
float unnamed_std14_width(const Std14Font& font) {
  const std::optional<uint16_t> space = font.glyph_width("space");
  const std::optional<uint16_t> em = font.glyph_width("M");
  return space && em && *space == *em ? *space : 250.0f;
}

// Widths that the installed substitute draws within 2 % of, or that would
// stretch it beyond half or double, keep the glyph unscaled.
float width_scale(float width, float program_advance) {
  if (!(program_advance > 0) || !(width > 0)) return 1.0f;
  // A width of 0.55 over an advance of 0.5 gives 1.1; 0.505 gives 1.01 and 1.2 gives 2.4, and both
  // of those return 1.
  const float s = width / program_advance;
  return s >= 0.5f && s <= 2.0f && std::fabs(s - 1.0f) > 0.02f ? s : 1.0f;
}

}  // namespace

RenderFont RenderFont::load_simple(const Document& doc, const Dict& font_dict, const std::string& name,
                                   const Object& subtype) {
  const std::optional<Dict> descriptor = doc.get_dict(font_dict, "FontDescriptor");
  const FontStyle style = read_font_style(doc, descriptor ? &*descriptor : nullptr);
  // A nameless font is treated as Helvetica, for the substitute program and for the standard-14
  // metrics alike.
  const std::string_view lookup_name = name.empty() ? std::string_view("Helvetica") : std::string_view(name);

  FontProgramPtr program = descriptor ? read_font_program(doc, *descriptor) : nullptr;
  const bool embedded = program != nullptr;
  if (!embedded) {
    Result<FontProgramPtr> substitute = system_font_for_name(lookup_name, style);
    if (substitute) program = std::move(substitute).value();
  }
  const bool truetype_like = subtype.is_name("TrueType") || (embedded && program->format() == FontFormat::Sfnt);
  const bool symbolic = (style.flags & 0x4) && !(style.flags & 0x20);
  SimpleEncoding enc =
      read_simple_encoding(doc, font_dict, name, embedded, symbolic, truetype_like, program.get());
  const SimpleWidths widths = read_simple_widths(doc, font_dict);
  // Standard metrics serve only where the document gives neither widths nor a program of its own.
  const Std14Font* std14 = !widths.table && !embedded ? std14_font_for_name(lookup_name, style) : nullptr;

  // A substitute's codes need not match the document's, so a code without a name draws nothing
  // from it, unless the encoding names no code at all.
  const bool use_all_codes = embedded || enc.encoding.named_count() == 0;
  // Names lead when the encoding is explicit or a substitute is drawn. Otherwise codes lead, as
  // they do for an embedded symbolic TrueType-like program without a Unicode cmap. The other
  // lookup is then the fallback.
  const bool prefer_names = enc.explicit_encoding || !embedded;
  const bool code_first = symbolic && embedded && truetype_like && program && !program->has_unicode_cmap();
  const float x_scale = program ? std::fabs(program->font_matrix().a) : 0.0f;

  FontProgramPtr helvetica;
  bool helvetica_tried = false;
  bool helvetica_used = false;
  RenderFontSimple s;
  for (uint32_t i = 0; i < 256; ++i) {
    const std::optional<std::string_view> glyph_name = enc.encoding.get(static_cast<uint8_t>(i));
    std::optional<uint32_t> chosen;
    float program_advance = 0;
    if (program && (glyph_name || use_all_codes)) {
      const auto by_code = [&] { return found(program->glyph_for_code(i)); };
      const auto by_name = [&] { return glyph_name ? found(program->glyph_for_name(*glyph_name)) : std::nullopt; };
      if (prefer_names && !code_first) {
        chosen = by_name();
        if (!chosen) chosen = by_code();
      } else {
        chosen = by_code();
        if (!chosen) chosen = by_name();
      }
      if (chosen) {
        s.glyphs[i] = *chosen;
        program_advance = program->glyph_advance(*chosen) * x_scale;
      }
    }
    if (!chosen && !embedded && glyph_name && *glyph_name != ".notdef") {
      // Loaded at the first glyph the substitute lacks and tried once, so that a failing lookup is
      // not repeated for up to 256 codes.
      if (!helvetica_tried) {
        helvetica_tried = true;
        Result<FontProgramPtr> loaded = system_font_for_name("Helvetica", style);
        if (loaded) helvetica = std::move(loaded).value();
      }
      if (helvetica) {
        if (std::optional<uint16_t> id = helvetica->glyph_for_name(*glyph_name); id && *id != 0) {
          // The bit tells that the id belongs to helvetica_ and not to program_; without it the id
          // would pick an unrelated glyph of the main program.
          s.glyphs[i] = *id | kSubstituteGlyphBit;
          program_advance = helvetica->glyph_advance(*id) * std::fabs(helvetica->font_matrix().a);
          helvetica_used = true;
        }
      }
    }

    float width;
    // The document's table comes first, with NaN slots taking the missing width, then standard
    // metrics, then the advance of the chosen glyph, then the missing width. Table and standard
    // values are in thousandths: 556 becomes 0.556.
    if (widths.table) {
      const float slot = (*widths.table)[i];
      width = (std::isnan(slot) ? widths.missing_width : slot) / 1000;
    } else if (std::optional<uint16_t> metric = std14 && glyph_name ? std14->glyph_width(*glyph_name) : std::nullopt) {
      width = *metric / 1000.0f;
    } else if (std14 && !glyph_name) {
      width = unnamed_std14_width(*std14) / 1000;
    } else {
      width = program_advance > 0 ? program_advance : widths.missing_width / 1000;
    }
    if (!std::isfinite(width)) width = 0;
    s.widths[i] = width;
    // Only a substitute is stretched to the document's widths; an embedded program is drawn as it
    // is.
    s.scales[i] = !embedded && widths.table ? width_scale(width, program_advance) : 1.0f;
  }
  s.encoding = std::move(enc.encoding);

  RenderFont font(std::move(s));
  // The metrics and the font matrix are read from the program, so both steps come before it is
  // moved into the font.
  const auto [ascent, descent] = font_ascent_descent(doc, descriptor ? &*descriptor : nullptr, program.get());
  font.ascent_ = ascent;
  font.descent_ = descent;
  if (program) font.font_matrix_ = program->font_matrix();
  font.program_ = std::move(program);
  // Kept only if some code took a glyph from it, which is when a marked id needs it.
  if (helvetica_used) font.helvetica_ = std::move(helvetica);
  font.substituted_ = !embedded;
  return font;
}

}  // namespace kx
