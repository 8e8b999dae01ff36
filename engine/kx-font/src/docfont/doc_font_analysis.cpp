// DocFont::from_dict: the analysis of one font dictionary into codes,
// glyphs, widths, text and program, for simple, composite and Type 3 fonts.
#include "kx/font/doc_font.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "doc_values.h"
#include "kx/font/cid_to_unicode.h"
#include "kx/font/cjk_fonts.h"
#include "kx/font/installed_fonts.h"
#include "kx/font/substitute_fonts.h"

namespace kx {

using docfont::integer_of;
using docfont::number_of;
using docfont::resolved;

// Works out the code lengths once, from the kind of font. A Type0 kind has to arrive with its
// encoding already set, because the CMap is dereferenced here without a check.
DocFont::DocFont(std::string base_font, Kind kind)
    : base_font_(std::move(base_font)), kind_(std::move(kind)) {
  if (const DocFontType0* t0 = type0()) {
    code_lengths_ = t0->encoding->code_lengths();
    // A CMap that reports no code lengths is read with codes of one or two bytes, so the list
    // never stays empty.
    if (code_lengths_.empty()) code_lengths_ = {1, 2};
  } else {
    code_lengths_ = {1};
  }
}
DocFont::DocFont(DocFont&&) noexcept = default;
DocFont& DocFont::operator=(DocFont&&) noexcept = default;
DocFont::~DocFont() = default;

// The result is a reference, so a font that is not Type0 or has no ordering gets a static empty
// map that outlives the call.
const std::unordered_map<uint32_t, uint32_t>& DocFont::unicode_cid_map() const {
  static const std::unordered_map<uint32_t, uint32_t> kNone;
  const DocFontType0* t0 = type0();
  if (!t0 || !t0->ordering) return kNone;
  return shared_unicode_to_cid_map(*t0->ordering);
}

// A missing map, a stream that does not decode and one that does not parse all give nullopt, and
// from_dict carries on without a map. existing_tounicode_pairs keeps these cases apart instead,
// since it decides whether the entry may be rewritten.
std::optional<ToUnicodeMap> read_to_unicode(const Document& doc, const Dict& font_dict) {
  const Object value = resolved(doc, font_dict, "ToUnicode");
  if (const Stream* stream = value.as_stream()) {
    Result<std::vector<uint8_t>> data = doc.stream_data(*stream);
    if (!data) return std::nullopt;
    Result<ToUnicodeMap> map = ToUnicodeMap::parse(Bytes(*data), doc.limits());
    if (!map) return std::nullopt;
    return std::move(map).value();
  }
  if (value.is_name("Identity-H") || value.is_name("Identity-V")) return ToUnicodeMap::empty_shared();
  return std::nullopt;
}

namespace {

bool ends_with(std::string_view text, std::string_view suffix) {
  // The size test comes first because the subtraction would wrap around for a text shorter than
  // the suffix.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

// An Encoding that is missing, of another type or not parsable ends as an identity CMap. Only a
// stream whose data cannot be decoded is passed on as an error, which makes from_dict fail for the
// font.
Result<CMapRef> read_encoding_cmap(const Document& doc, const Dict& font_dict) {
  const Object value = resolved(doc, font_dict, "Encoding");
  if (std::optional<std::string_view> name = value.as_name()) {
    if (CMapRef cmap = CMap::predefined(*name)) return cmap;
    // A name that is not predefined still tells the writing direction: "Custom-V" gives the
    // vertical identity, "Custom-H" the horizontal one.
    return CMap::identity(name->size() > 1 && ends_with(*name, "-V"));
  }
  if (const Stream* stream = value.as_stream()) {
    KX_TRY_ASSIGN(std::vector<uint8_t> data, doc.stream_data(*stream));
    // Stays null unless UseCMap is a name that is predefined; the stream is then parsed without a
    // parent.
    CMapRef parent;
    if (std::optional<std::string_view> use = resolved(doc, stream->dict, "UseCMap").as_name()) {
      parent = CMap::predefined(*use);
    }
    Result<CMapRef> parsed = CMap::parse(Bytes(data), parent);
    if (parsed && *parsed) return std::move(parsed).value();
    return CMap::identity(false);
  }
  return CMap::identity(false);
}

// True where the character codes are themselves Unicode values: "UniJIS-UCS2-H" and
// "UniJIS-UTF16-V" pass, "UniJIS-UTF8-H" does not.
bool is_unicode_cmap_name(std::string_view name) {
  return name.size() > 2 && name.substr(0, 3) == "Uni" &&
         (name.find("UCS2") != std::string_view::npos || name.find("UTF16") != std::string_view::npos);
}

namespace {

// The ordering goes before the name: a font with a CJK ordering first gets the fallback for its
// language, and name and style matter only if there is no such language or its fallback does not
// load. The result may be null, which callers have to allow for.
FontProgramPtr substitute_cid_program(std::string_view name, const std::optional<std::string>& ordering,
                                      const FontStyle& style) {
  if (ordering) {
    if (std::optional<CjkLanguage> language = ordering_cjk_language(*ordering)) {
      Result<FontProgramPtr> fallback = cjk_fallback_font(cjk_language_text(*language));
      if (fallback && *fallback) return std::move(fallback).value();
    }
  }
  Result<FontProgramPtr> program = system_font_for_name(name, style);
  return program ? std::move(program).value() : nullptr;
}

}  // namespace

Result<DocFont> DocFont::from_dict(const Document& doc, const Dict& font_dict) {
  const Object subtype = resolved(doc, font_dict, "Subtype");
  std::string base_font = docfont::base_font_name(resolved(doc, font_dict, "BaseFont"));
  std::optional<ToUnicodeMap> to_unicode = read_to_unicode(doc, font_dict);

  if (subtype.is_name("Type0")) {
    KX_TRY_ASSIGN(CMapRef cmap, read_encoding_cmap(doc, font_dict));
    const Object descendants = resolved(doc, font_dict, "DescendantFonts");
    const Array* list = descendants.as_array();
    // Only the first descendant is used. An empty or missing list gives a null object, which the
    // check below turns into the syntax error.
    const Object first = list && !list->empty() ? resolved(doc, list->front()) : Object();
    const Dict* descendant = first.dict_like();
    if (!descendant) return Error::syntax("Type0 font without descendant");

    const std::optional<Dict> descriptor = doc.get_dict(*descendant, "FontDescriptor");
    const FontStyle style = descriptor_style(doc, descriptor ? &*descriptor : nullptr);
    std::optional<std::string> ordering_given;
    if (std::optional<Dict> info = doc.get_dict(*descendant, "CIDSystemInfo")) {
      const Object ordering = resolved(doc, *info, "Ordering");
      if (ordering.is_string()) ordering_given = docfont::lossy_text(ordering);
    }

    DocFontType0 t0;
    t0.ordering = cid_ordering(std::move(ordering_given), cmap.get());
    FontProgramPtr program = descriptor ? load_embedded_program(doc, *descriptor) : nullptr;
    // Recorded before a substitute can fill `program`; after that a non-null pointer no longer
    // says that the file brought its own program.
    const bool embedded = program != nullptr;
    if (!program) {
      const Object own_name = resolved(doc, *descendant, "BaseFont");
      // The descendant's own name is preferred for the search, without its subset tag; the name of
      // the Type0 font serves when there is none.
      const std::string name =
          own_name.is_name() ? strip_subset_tag_owned(own_name.bytes_payload()->to_string_lossy()) : base_font;
      program = substitute_cid_program(name, t0.ordering, style);
    }
    // The map holds glyph numbers of the embedded program, which would pick unrelated glyphs in a
    // substitute, so it is not read for one.
    if (embedded) t0.cid_to_gid = read_cid_to_gid_map(doc, *descendant, *program);
    t0.default_width = docfont::narrow(number_of(resolved(doc, *descendant, "DW")).value_or(1000));
    t0.widths = parse_cid_widths(doc, *descendant);
    t0.unicode_cmap = is_unicode_cmap_name(cmap->name());
    t0.not_embedded = !embedded;
    t0.cid_keyed_program = program && program->cid_keyed();
    // Moved last, because the ordering and the name test above still read the CMap, and before the
    // DocFont is built, because its constructor reads the encoding.
    t0.encoding = std::move(cmap);

    DocFont font(std::move(base_font), std::move(t0));
    font.to_unicode_ = std::move(to_unicode);
    font.program_ = std::move(program);
    font.flags_ = style.flags;
    font.substituted_ = !embedded;
    return font;
  }

  if (subtype.is_name("Type3")) {
    const std::optional<Matrix> matrix = resolved(doc, font_dict, "FontMatrix").as_matrix();
    const double scale = matrix ? matrix->a : 0.001;
    const SimpleWidths widths = simple_font_widths(doc, font_dict);
    DocFontType3 t3;
    for (size_t i = 0; i < 256; ++i) {
      float slot = widths.table ? (*widths.table)[i] : std::nanf("");
      // NaN marks a code that Widths did not cover.
      if (std::isnan(slot)) slot = widths.missing_width;
      // Type 3 widths are in the font's own glyph space, and FontMatrix brings them to thousandths
      // of the text unit: a width of 50 with a scale of 0.01 becomes 500. With the default 0.001
      // the number stays as it is.
      const double w = static_cast<double>(slot) * scale * 1000.0;
      // The product is kept in double so that one too large for a float is caught before the cast;
      // it becomes 0, as does NaN, for which the comparison is false.
      t3.widths[i] = std::fabs(w) <= std::numeric_limits<float>::max() ? static_cast<float>(w) : 0.0f;
    }
    DocFont font(std::move(base_font), std::move(t3));
    font.to_unicode_ = std::move(to_unicode);
    return font;
  }

  // Any other Subtype, or none at all, is analysed as a simple font.
  return analyse_simple(doc, font_dict, std::move(base_font), std::move(to_unicode), subtype);
}

}  // namespace kx
