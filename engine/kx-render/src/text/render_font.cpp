// RenderFont: loading by subtype, the shared and unshared entry points, the
// glyph of a code, ascent and descent; Type 3 fonts are loaded here too.
#include "kx/render/render_font.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "kx/core/document.h"
#include "kx/font/installed_fonts.h"

namespace kx {

namespace {

// Counts up atomically from 1, so fonts built on different threads get different ids.
std::atomic<uint64_t> g_next_font_id{1};

std::optional<double> dict_number(const Document& doc, const Dict* dict, std::string_view key) {
  if (!dict) return std::nullopt;
  Result<Object> value = doc.get_resolved(*dict, key);
  if (!value) return std::nullopt;
  if (auto i = value->as_int()) return static_cast<double>(*i);
  if (auto r = value->as_real(); r && std::isfinite(*r)) return *r;
  return std::nullopt;
}

// A glyph-space value times the font matrix's x scale; 0 when not finite.
float finite_or_zero(double v) {
  // The bound lies just under the largest float, so the narrowing conversion stays within range.
  return std::isfinite(v) && std::fabs(v) <= 3.4e38 ? static_cast<float>(v) : 0.0f;
}

}  // namespace

RenderFont::RenderFont(Kind kind) : kind_(std::move(kind)), id_(g_next_font_id.fetch_add(1)) {}

bool RenderFont::vertical() const {
  const RenderFontType0* t0 = type0();
  return t0 && t0->encoding && t0->encoding->vertical();
}

Result<RenderFont> RenderFont::load(const Document& doc, const Dict& font_dict) {
  const Object subtype = doc.get_resolved(font_dict, "Subtype").value_or(Object());
  const std::optional<std::string> base_font = read_name_entry(doc, font_dict, "BaseFont");
  std::string name = base_font ? strip_subset_tag_owned(*base_font) : std::string();
  std::optional<ToUnicodeMap> to_unicode = read_to_unicode(doc, font_dict);

  // A missing or unknown subtype is read as a simple font.
  Result<RenderFont> font = subtype.is_name("Type0")   ? load_type0(doc, font_dict, name)
                            : subtype.is_name("Type3") ? load_type3(doc, font_dict)
                                                       : load_simple(doc, font_dict, name, subtype);
  if (!font) return font;
  // Set here once for all three loaders. The name is moved only now because the loaders take it as
  // input.
  font->to_unicode_ = std::move(to_unicode);
  font->name_ = std::move(name);
  return font;
}

RenderFontPtr RenderFont::load_shared(const Document& doc, const Object& font) {
  std::optional<RenderFont> loaded = from_object(doc, font);
  if (!loaded) return nullptr;
  return std::make_shared<const RenderFont>(std::move(*loaded));
}

// Drops the reason for a failure: an unresolvable reference, an object without a dictionary and a
// failed load all give nullopt. load() keeps the error.
std::optional<RenderFont> RenderFont::from_object(const Document& doc, const Object& font) {
  Result<Object> value = doc.resolve(font);
  if (!value) return std::nullopt;
  const Dict* dict = value->dict_like();
  if (!dict) return std::nullopt;
  Result<RenderFont> loaded = load(doc, *dict);
  if (!loaded) return std::nullopt;
  return std::move(loaded).value();
}

Result<RenderFont> RenderFont::load_type3(const Document& doc, const Dict& font_dict) {
  const Matrix matrix =
      doc.get_resolved(font_dict, "FontMatrix").value_or(Object()).as_matrix().value_or(Matrix{0.001f, 0, 0, 0.001f, 0, 0});
  std::optional<Dict> char_procs = doc.get_dict(font_dict, "CharProcs");
  if (!char_procs) return Error::syntax("Type3 font without CharProcs");

  RenderFontType3 t3;
  t3.char_procs = std::move(*char_procs);
  t3.resources = doc.get_dict(font_dict, "Resources");
  t3.glyph_names = read_simple_encoding(doc, font_dict, "", false, false, false, nullptr).encoding;
  const SimpleWidths widths = read_simple_widths(doc, font_dict);
  for (size_t i = 0; i < 256; ++i) {
    // NaN marks a code without a width, and so does a missing table; both fall back to the missing
    // width. Type 3 widths are in glyph space, so the font matrix scales them instead of a
    // division by 1000: 500 at a scale of 0.001 gives 0.5.
    float w = widths.table ? (*widths.table)[i] : NAN;
    if (std::isnan(w)) w = widths.missing_width;
    t3.widths[i] = finite_or_zero(static_cast<double>(matrix.a) * w);
  }

  t3.bbox = doc.get_resolved(font_dict, "FontBBox").value_or(Object()).as_rect();
  // Copied out because t3 is moved into the font next.
  const std::optional<Rect> bbox = t3.bbox;
  RenderFont font(std::move(t3));
  font.font_matrix_ = matrix;
  font.substituted_ = false;
  if (bbox) {
    const Rect box = matrix.transform_rect(*bbox);
    // Implausible boxes fall back to 0.8 and -0.2, and NaN fails the comparisons. With the default
    // matrix, [0 -250 1000 900] gives an ascent of 0.9 and a descent of -0.25.
    font.ascent_ = box.y1 > 0 && box.y1 < 3 ? box.y1 : 0.8f;
    font.descent_ = box.y0 > -3 && std::isfinite(box.y0) ? box.y0 : -0.2f;
  }
  return font;
}

GlyphChoice RenderFont::glyph(uint32_t code, uint32_t cid) const {
  // The mask keeps the index inside the 256-entry tables. For a Type 3 font the code itself serves
  // as the glyph, to be looked up by name later through glyph_names.
  if (const RenderFontSimple* s = simple()) return {s->glyphs[code & 0xFF], s->widths[code & 0xFF], code};
  if (const RenderFontType3* t3 = type3()) return {code & 0xFF, t3->widths[code & 0xFF], code};
  return type0_glyph(*type0(), code, cid);
}

std::pair<float, float> font_ascent_descent(const Document& doc, const Dict* descriptor, const FontProgram* program) {
  float ascent = static_cast<float>(dict_number(doc, descriptor, "Ascent").value_or(0) / 1000);
  float descent = static_cast<float>(dict_number(doc, descriptor, "Descent").value_or(0) / 1000);
  const float units = program && program->units_per_em() != 0 ? program->units_per_em() : 1.0f;
  // Ascent 750 gives 0.75. A missing one reads as 0, fails the range and yields to the program's
  // own: 1900 of 2048 units gives about 0.93. If that fails too, 0.8 is used. The descent goes the
  // same way but must be negative, and ends at -0.2.
  if (!(ascent > 0 && ascent <= 3)) {
    const std::optional<float> own = program ? program->ascender() : std::nullopt;
    ascent = own && *own / units > 0 && *own / units < 3 ? *own / units : 0.8f;
  }
  if (!(descent >= -3 && descent < 0)) {
    const std::optional<float> own = program ? program->descender() : std::nullopt;
    descent = own && *own / units > -3 && *own / units < 0 ? *own / units : -0.2f;
  }
  return {ascent, descent};
}

bool cjk_font_named_mode() {
  // The environment is read at the first call only; a change to the variable afterwards has no
  // effect in this process.
  static const bool named = [] {
    const char* value = std::getenv("KXPDF_CJK_FONT");
    return value && strcasecmp(value, "named") == 0;
  }();
  return named;
}

ShownCode next_shown_code(const RenderFont& font, Bytes text) {
  ShownCode shown;
  if (text.empty()) return shown;
  if (const RenderFontType0* composite = font.type0()) {
    const CodeRead read = composite->encoding->next_code(text);
    shown.code = read.code;
    shown.cid = read.cid;
    shown.bytes = read.bytes;
  } else {
    shown.code = shown.cid = text[0];
    shown.bytes = 1;
  }
  // Only a one-byte code 32 counts as a space; a two-byte code with the value 32 does not.
  shown.is_space = shown.bytes == 1 && text[0] == 32;
  return shown;
}

std::optional<VerticalMetrics> cid_vertical_metrics(const RenderFont& font, uint32_t cid, float advance) {
  const RenderFontType0* composite = font.type0();
  if (!composite || !font.vertical()) return std::nullopt;
  // A CID outside the listed ranges gets the font's defaults, with the origin at half its advance
  // so that the glyph is centred on the vertical line.
  const CidVerticalMetrics* range = find_cid_range(composite->vertical, cid);
  return range ? VerticalMetrics{range->w1y, range->vx, range->vy}
               : VerticalMetrics{composite->default_w1y, advance * 0.5f, composite->default_vy};
}

}  // namespace kx
