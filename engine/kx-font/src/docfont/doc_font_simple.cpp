// The simple-font half of the analysis (Type1, MMType1, TrueType and any
// other subtype): encoding with /Differences, and per code the glyph, its
// alternate and the width.
#include "kx/font/doc_font.h"

#include <cmath>

#include "doc_values.h"
#include "kx/font/standard14.h"
#include "kx/font/substitute_fonts.h"

namespace kx {

using docfont::integer_of;
using docfont::resolved;

namespace {

// Walks the array with a running code: a number sets it, and a name takes the current code and
// moves it on by one. [65 /B /C 97 /x] puts B at 65, C at 66 and x at 97. A value that is not an
// array changes nothing.
void apply_differences(const Document& doc, const Object& differences, SimpleEncoding& out) {
  const Array* items = differences.as_array();
  if (!items) return;
  int64_t code = 0;
  for (const Object& raw : *items) {
    const Object item = resolved(doc, raw);
    if (item.is_int() || item.is_real()) {
      if (std::optional<int64_t> value = integer_of(item)) code = *value;
    } else if (item.is_name()) {
      // Outside 0 to 255 the name is dropped but still counted, so in [-1 /a /b] only b lands, at
      // 0.
      if (code >= 0 && code <= 255) {
        out.encoding.set(static_cast<uint8_t>(code), *item.bytes_payload());
        out.explicit_encoding = true;
      }
      if (code != INT64_MAX) ++code;
    }
  }
}

// Glyph 0 is the missing-glyph shape, so a lookup that ends there counts as no result and leaves
// the choice to the other lookup.
std::optional<uint32_t> found(std::optional<uint16_t> glyph) {
  if (glyph && *glyph != 0) return *glyph;
  return std::nullopt;
}

}  // namespace

SimpleEncoding read_simple_encoding(const Document& doc, const Dict& font_dict, std::string_view base_font,
                                    bool embedded, bool symbolic, bool truetype_like, const FontProgram* program) {
  SimpleEncoding out;
  // The name and dictionary pointers taken below look into this object, so it must outlive them.
  const Object value = resolved(doc, font_dict, "Encoding");
  std::optional<BaseEncoding> named;
  if (std::optional<std::string_view> name = value.as_name()) {
    named = BaseEncoding::from_name(*name);
  } else if (const Dict* dict = value.as_dict()) {
    // /BaseEncoding is taken as stored: a reference does not count.
    if (const Object* base = dict->get("BaseEncoding")) {
      if (std::optional<std::string_view> name = base->as_name()) named = BaseEncoding::from_name(*name);
    }
  }
  // An unknown encoding name leaves `named` empty and gets the same default as a font without
  // /Encoding; explicit_encoding then stays false unless a difference is applied.
  if (named) {
    out.encoding = Encoding::builtin(*named);
    out.explicit_encoding = true;
  } else {
    out.encoding = default_simple_encoding(BaseEncoding::for_font_name(base_font), embedded, symbolic,
                                           truetype_like, program);
  }
  if (const Dict* dict = value.as_dict()) apply_differences(doc, resolved(doc, *dict, "Differences"), out);
  return out;
}

DocFont DocFont::analyse_simple(const Document& doc, const Dict& font_dict, std::string base_font,
                                std::optional<ToUnicodeMap> to_unicode, const Object& subtype) {
  const std::optional<Dict> descriptor = doc.get_dict(font_dict, "FontDescriptor");
  const FontStyle style = descriptor_style(doc, descriptor ? &*descriptor : nullptr);
  // A view of base_font: it must not be used once base_font is moved into the result below.
  const std::string_view lookup_name = base_font.empty() ? std::string_view("Helvetica") : base_font;

  FontProgramPtr program = descriptor ? load_embedded_program(doc, *descriptor) : nullptr;
  const bool embedded = program != nullptr;
  if (!embedded) {
    // A failed lookup is no error: program stays null, no glyph is assigned, and widths come from
    // the remaining sources.
    Result<FontProgramPtr> substitute = system_font_for_name(lookup_name, style);
    if (substitute) program = std::move(substitute).value();
  }
  const bool truetype_like = subtype.is_name("TrueType") || (embedded && program->format() == FontFormat::Sfnt);
  // A font with both bits set counts as not symbolic: flags 0x24 gives false.
  const bool symbolic = (style.flags & 0x4) && !(style.flags & 0x20);

  SimpleEncoding enc = read_simple_encoding(doc, font_dict, base_font, embedded, symbolic, truetype_like,
                                            program.get());
  const SimpleWidths widths = simple_font_widths(doc, font_dict);
  const Std14Font* std14 = !widths.table && !embedded ? std14_font_for_name(lookup_name, style) : nullptr;

  // A substitute's own code table is not the document's, so codes without a name are left without
  // a glyph there, unless the encoding names nothing at all.
  const bool use_all_codes = embedded || enc.encoding.named_count() == 0;
  const bool prefer_names = enc.explicit_encoding || !embedded;
  // A symbolic embedded TrueType font without a Unicode cmap subtable is
  // addressed by its codes; names only help when the codes find nothing.
  const bool code_first = symbolic && embedded && truetype_like && program &&
                          !(program->sfnt() && program->has_unicode_cmap());
  // Turns advances into thousandths of an em: with a = 1/2048, an advance of 1024 becomes 500. The
  // absolute value keeps widths positive under a mirrored matrix.
  const float x_scale = program ? std::fabs(program->font_matrix().a) : 0.0f;

  DocFontSimple s;
  for (uint32_t i = 0; i < 256; ++i) {
    const std::optional<std::string_view> name = enc.encoding.get(static_cast<uint8_t>(i));
    float program_width = 0;
    if (program) {
      const std::optional<uint32_t> by_name = name ? found(program->glyph_for_name(*name)) : std::nullopt;
      const std::optional<uint32_t> by_code = found(program->glyph_for_code(i));
      std::optional<uint32_t> chosen;
      if (name || use_all_codes) {
        chosen = prefer_names && !code_first ? (by_name ? by_name : by_code) : (by_code ? by_code : by_name);
      }
      if (chosen) {
        s.glyphs[i] = *chosen;
        // The losing lookup is kept when it disagrees: by_name 5 and by_code 9 with names
        // preferred give glyph 5 and alternate 9.
        if (by_name && *by_name != *chosen) {
          s.alternates[i] = *by_name;
        } else if (by_code && *by_code != *chosen) {
          s.alternates[i] = *by_code;
        }
        program_width = program->glyph_advance(*chosen) * x_scale * 1000.0f;
      } else {
        // An unnamed code that may not be used directly still records its code's glyph here, as an
        // alternate only.
        s.alternates[i] = by_name ? *by_name : by_code.value_or(0);
      }
    }
    float width;
    if (widths.table) {
      width = (*widths.table)[i];
      // NaN marks a code the width table does not cover; it must be replaced here, or the final
      // check would make it 0 instead of the missing width.
      if (std::isnan(width)) width = widths.missing_width;
    } else if (std::optional<uint16_t> metric = std14 && name ? std14->glyph_width(*name) : std::nullopt) {
      width = *metric;
    } else if (program_width > 0) {
      width = program_width;
    } else {
      width = widths.missing_width;
    }
    s.widths[i] = std::isfinite(width) ? width : 0.0f;
  }
  // Moved only after the loop, because `name` is a view into this encoding.
  s.encoding = std::move(enc.encoding);

  DocFont font(std::move(base_font), std::move(s));
  font.to_unicode_ = std::move(to_unicode);
  font.program_ = std::move(program);
  font.flags_ = style.flags;
  font.substituted_ = !embedded;
  return font;
}

}  // namespace kx
