/*
 * Reads a font dictionary of a document into DocFontMetrics: widths, ascent, descent and, for
 * composite fonts, the code map and vertical metrics. load_doc_font_metrics branches on /Subtype:
 * Type0 fonts go through their first descendant, the others through /Widths and the descriptor,
 * with a last step for Type3 and for standard fonts without widths that overrides earlier values.
 * What is missing or malformed is passed over and leaves the earlier or default value, so loading
 * reports no error. DocFontMetricsCache keeps the results for fonts given by reference.
 */
#include "kx/annot/doc_font_metrics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "kx/float_to_int.h"
#include "kx/font/encoding.h"
#include "kx/font/standard14.h"

namespace kx {
namespace {

// A hostile /W cannot make the entry list grow past this.
constexpr size_t kMaxCidWidths = 1000000;

// A failed lookup becomes null, so the callers treat a broken reference like a value of the wrong
// type.
Object resolved(const DocProvider& provider, const Object& value) {
  Result<Object> r = provider.resolve(value);
  return r.ok() ? std::move(r).value() : Object::null();
}

// An integer, or a real that is finite.
std::optional<double> finite_number(const Object& value) {
  const std::optional<double> n = value.as_number();
  if (!n || !std::isfinite(*n)) return std::nullopt;
  return n;
}

// The items of the key's array, each resolved; empty when it is no array.
std::vector<Object> resolved_items(const DocProvider& provider, const Dict& dict, std::string_view key) {
  std::vector<Object> out;
  const Object value = provider.get_resolved(dict, key);
  if (const Array* items = value.as_array()) {
    out.reserve(items->size());
    for (const Object& item : *items) out.push_back(resolved(provider, item));
  }
  return out;
}

std::vector<Object> resolved_items_of(const DocProvider& provider, const Array& items) {
  std::vector<Object> out;
  out.reserve(items.size());
  for (const Object& item : items) out.push_back(resolved(provider, item));
  return out;
}

// Other items are dropped and later ones move up, so the result can be shorter than `items`;
// read_type3 compares both counts for that reason.
std::vector<float> numbers_of(const std::vector<Object>& items) {
  std::vector<float> out;
  for (const Object& item : items) {
    if (const std::optional<double> n = finite_number(item)) out.push_back(static_cast<float>(*n));
  }
  return out;
}

// A CID from a number: truncated, raised to 0, saturating at 2^32 - 1.
uint32_t cid_of(double v) { return v < 0 ? 0 : saturating_cast<uint32_t>(v); }

void read_type3(const DocProvider& provider, const Dict& font, DocFontMetrics& m) {
  const std::vector<float> matrix = numbers_of(resolved_items(provider, font, "FontMatrix"));
  m.has_font_matrix = true;
  m.font_matrix_scale = matrix.empty() ? 0.001f : matrix[0];
  const std::vector<Object> bbox_items = resolved_items(provider, font, "FontBBox");
  const std::vector<float> bbox = numbers_of(bbox_items);
  // A box of [0 -200 1000 800] at 0.001 gives 0.8 and -0.2. Unless there are four numbers and the
  // top is above the bottom, the values read earlier stay.
  if (bbox_items.size() == 4 && bbox.size() == 4 && bbox[3] > bbox[1]) {
    const float y_scale = matrix.size() >= 4 ? matrix[3] : 0.001f;
    m.ascent = bbox[3] * y_scale;
    m.descent = bbox[1] * y_scale;
  }
}

// 256 widths from the standard font's metrics under the font's encoding.
void read_standard_widths(const DocProvider& provider, const Dict& font, const Std14Font& standard,
                          std::string_view base_font, DocFontMetrics& m) {
  // The name decides first, since a symbolic standard font has its own encoding; /Encoding may
  // then replace this table, and /Differences single codes of it.
  Encoding table = Encoding::builtin(BaseEncoding::for_font_name(base_font).value_or(BaseEncoding::Standard));
  std::array<std::optional<std::string_view>, 256> names;
  for (int code = 0; code < 256; ++code) names[code] = table.get(static_cast<uint8_t>(code));
  // Kept alive while `names` points into its names.
  std::vector<Object> differences;
  const Object encoding = provider.get_resolved(font, "Encoding");
  const auto use_builtin = [&](std::string_view encoding_name) {
    if (const std::optional<BaseEncoding> base = BaseEncoding::from_name(encoding_name)) {
      table = Encoding::builtin(*base);
      for (int code = 0; code < 256; ++code) names[code] = table.get(static_cast<uint8_t>(code));
    }
  };
  if (const std::optional<std::string_view> name = encoding.as_name()) {
    use_builtin(*name);
  } else if (const Dict* dict = encoding.as_dict()) {
    if (const std::optional<std::string_view> base = provider.get_resolved(*dict, "BaseEncoding").as_name()) {
      use_builtin(*base);
    }
    differences = resolved_items(provider, *dict, "Differences");
    // A number sets the code and each name takes the next one: [65 /B /C 200 /A] puts B at 65, C
    // at 66 and A at 200.
    int64_t code = 0;
    for (const Object& item : differences) {
      if (const std::optional<int64_t> c = item.as_int()) {
        code = *c;
      } else if (const std::optional<std::string_view> glyph = item.as_name()) {
        // Codes outside 0 to 255 are counted but not stored, which keeps the index in range; the
        // next line stops the counter before it would overflow.
        if (code >= 0 && code <= 255) names[code] = *glyph;
        if (code < std::numeric_limits<int64_t>::max()) ++code;
      }
    }
  }
  m.widths.resize(256);
  for (int code = 0; code < 256; ++code) {
    const std::optional<uint16_t> w = names[code] ? standard.glyph_width(*names[code]) : std::nullopt;
    // Kept in thousandths of an em, unlike ascent and descent below. missing_width must have been
    // read from the descriptor by now.
    m.widths[code] = w ? static_cast<float>(*w) : m.missing_width;
  }
  // The table starts at code 0, so a /FirstChar read earlier must not shift it.
  m.first_code = 0;
  m.ascent = standard.ascender / 1000.0f;
  m.descent = standard.descender / 1000.0f;
}

// An embedded stream is parsed and a name is looked up; whatever fails ends as the horizontal
// identity map, so a Type0 font is not left without one.
CMapRef encoding_cmap(const DocProvider& provider, const Dict& font) {
  const Object encoding = provider.get_resolved(font, "Encoding");
  if (const Stream* stream = encoding.as_stream()) {
    Result<std::vector<uint8_t>> data = provider.stream_data(*stream);
    if (data.ok()) {
      if (std::optional<CMapRef> parsed = parse_embedded_cmap(data.value())) return *parsed;
    }
    return CMap::identity(false);
  }
  if (const std::optional<std::string_view> name = encoding.as_name()) {
    if (name->size() >= 8 && name->starts_with("Identity")) return CMap::identity(name->back() == 'V');
    if (CMapRef predefined = CMap::predefined(*name)) return predefined;
  }
  return CMap::identity(false);
}

// [10 [500 600] 20 30 700] gives 10 to 10 at 500, 11 to 11 at 600 and 20 to 30 at 700. The type of
// the second item tells the two forms apart.
void read_cid_widths(const DocProvider& provider, const Dict& descendant, DocFontMetrics& m) {
  const Object w_value = provider.get_resolved(descendant, "W");
  const Array* w = w_value.as_array();
  if (w == nullptr) return;
  size_t i = 0;
  while (w->size() - i >= 2 && m.cid_widths.size() < kMaxCidWidths) {
    const std::optional<double> first = finite_number(resolved(provider, (*w)[i]));
    // Without a starting CID there is no telling where the next group begins, so the rest is
    // ignored.
    if (!first) break;
    const Object second = resolved(provider, (*w)[i + 1]);
    if (const Array* list = second.as_array()) {
      const uint32_t c = cid_of(*first);
      for (size_t k = 0; k < list->size(); ++k) {
        const std::optional<double> width = finite_number(resolved(provider, (*list)[k]));
        if (!width) continue;
        // `k` counts skipped items as well, so later widths keep their CIDs. The sum stops at the
        // largest CID, where a plain addition would wrap to low ones.
        const uint32_t cid = k > std::numeric_limits<uint32_t>::max() - c
                                 ? std::numeric_limits<uint32_t>::max()
                                 : c + static_cast<uint32_t>(k);
        m.cid_widths.push_back({cid, cid, static_cast<float>(*width)});
      }
      i += 2;
      continue;
    }
    const std::optional<double> last = finite_number(second);
    if (last && i + 2 < w->size()) {
      if (const std::optional<double> width = finite_number(resolved(provider, (*w)[i + 2]))) {
        m.cid_widths.push_back({cid_of(*first), cid_of(*last), static_cast<float>(*width)});
      }
    }
    if (w->size() - i < 3) break;
    // A range with a bad end or width is still stepped over whole, which keeps the following
    // groups aligned.
    i += 3;
  }
}

// /W2: "c [w1y vx vy ...]" runs and "first last w1y vx vy" ranges.
void read_cid_vertical(const DocProvider& provider, const Dict& descendant, DocFontMetrics& m) {
  if (const std::vector<float> dw2 = numbers_of(resolved_items(provider, descendant, "DW2")); dw2.size() == 2) {
    m.default_vy = dw2[0];
    m.default_w1y = dw2[1];
  }
  const Object w2_value = provider.get_resolved(descendant, "W2");
  const Array* w2 = w2_value.as_array();
  if (w2 == nullptr) return;
  size_t i = 0;
  while (w2->size() - i >= 2 && m.cid_vertical.size() < kMaxCidWidths) {
    const std::optional<double> first = finite_number(resolved(provider, (*w2)[i]));
    if (!first) break;
    const Object second = resolved(provider, (*w2)[i + 1]);
    if (const Array* list = second.as_array()) {
      const std::vector<float> values = numbers_of(resolved_items_of(provider, *list));
      uint32_t cid = cid_of(*first);
      // Three values per CID: 120 [-1000 250 772] gives w1y -1000, vx 250 and vy 772 for CID 120.
      // One or two values left at the end are ignored.
      for (size_t k = 0; k + 3 <= values.size() && m.cid_vertical.size() < kMaxCidWidths; k += 3) {
        m.cid_vertical.push_back({cid, cid, values[k], values[k + 1], values[k + 2]});
        if (cid == std::numeric_limits<uint32_t>::max()) break;
        ++cid;
      }
      i += 2;
      continue;
    }
    // The range form takes five items; fewer mean a cut-off group and end the loop.
    if (w2->size() - i < 5) break;
    const std::optional<double> last = finite_number(second);
    std::optional<double> v[3];
    for (size_t k = 0; k < 3; ++k) v[k] = finite_number(resolved(provider, (*w2)[i + 2 + k]));
    if (last && v[0] && v[1] && v[2]) {
      m.cid_vertical.push_back({cid_of(*first), cid_of(*last), static_cast<float>(*v[0]), static_cast<float>(*v[1]),
                                static_cast<float>(*v[2])});
    }
    i += 5;
  }
}

// The encoding comes first because its direction decides whether vertical metrics are read. Widths
// and descriptor belong to the descendant font, of which the first is used.
void read_type0(const DocProvider& provider, const Dict& font, DocFontMetrics& m) {
  m.encoding_cmap = encoding_cmap(provider, font);
  m.vertical = m.encoding_cmap && m.encoding_cmap->vertical();
  const std::vector<Object> descendants = resolved_items(provider, font, "DescendantFonts");
  if (descendants.empty()) return;
  const Dict* descendant = descendants.front().dict_like();
  if (descendant == nullptr) return;
  if (const std::optional<double> dw = finite_number(provider.get_resolved(*descendant, "DW"))) {
    m.default_width = static_cast<float>(*dw);
  }
  read_cid_widths(provider, *descendant, m);
  if (m.vertical) read_cid_vertical(provider, *descendant, m);
  if (const std::optional<Dict> descriptor = provider.get_dict(*descendant, "FontDescriptor")) {
    read_descriptor_metrics(provider, *descriptor, m);
  }
}

}  // namespace

// Ascent and descent go from thousandths to ems, 880 to 0.88, and just inside open ranges: an
// ascent of 0 or a descent of 220 is ignored and the earlier value stays. MissingWidth is kept in
// thousandths, like the standard widths it fills in for.
void read_descriptor_metrics(const DocProvider& provider, const Dict& descriptor, DocFontMetrics& m) {
  if (const std::optional<double> a = finite_number(provider.get_resolved(descriptor, "Ascent"))) {
    if (*a > 0 && *a < 3000) m.ascent = static_cast<float>(*a / 1000);
  }
  if (const std::optional<double> d = finite_number(provider.get_resolved(descriptor, "Descent"))) {
    if (*d > -3000 && *d < 0) m.descent = static_cast<float>(*d / 1000);
  }
  if (const std::optional<double> mw = finite_number(provider.get_resolved(descriptor, "MissingWidth"))) {
    m.missing_width = static_cast<float>(*mw);
  }
}

std::optional<CMapRef> parse_embedded_cmap(Bytes cmap_program) {
  Result<CMapRef> parsed = CMap::parse(cmap_program);
  if (!parsed.ok()) return std::nullopt;
  return std::move(parsed).value();
}

DocFontMetrics load_doc_font_metrics(const DocProvider& provider, const Object& font_object) {
  DocFontMetrics m;
  const Object font_value = resolved(provider, font_object);
  const Dict* font = font_value.dict_like();
  if (font == nullptr) return m;
  const Object subtype = provider.get_resolved(*font, "Subtype");
  if (subtype.as_name() == std::optional<std::string_view>("Type0")) {
    read_type0(provider, *font, m);
    return m;
  }
  if (const std::optional<double> first = finite_number(provider.get_resolved(*font, "FirstChar"))) {
    m.first_code = *first < 0 ? 0 : std::min<uint32_t>(saturating_cast<uint32_t>(*first), 255);
  }
  m.widths = numbers_of(resolved_items(provider, *font, "Widths"));
  // Read before the Type3 and standard font steps, which may overwrite ascent and descent; the
  // latter also needs missing_width.
  if (const std::optional<Dict> descriptor = provider.get_dict(*font, "FontDescriptor")) {
    read_descriptor_metrics(provider, *descriptor, m);
  }
  if (subtype.as_name() == std::optional<std::string_view>("Type3")) {
    read_type3(provider, *font, m);
    return m;
  }
  if (m.widths.empty()) {
    const std::optional<std::string_view> base_font = provider.get_resolved(*font, "BaseFont").as_name();
    if (base_font) {
      if (const Std14Font* standard = std14_font_for_name(*base_font)) {
        read_standard_widths(provider, *font, *standard, *base_font, m);
      }
    }
  }
  return m;
}

std::optional<std::shared_ptr<const DocFontMetrics>> DocFontMetricsCache::font_for_resource(
    const Dict& resources, std::string_view name) {
  const std::optional<Dict> fonts = provider_.get_dict(resources, "Font");
  if (!fonts) return std::nullopt;
  const Object* entry = fonts->get(name);
  if (entry == nullptr) return std::nullopt;
  if (const std::optional<ObjRef> ref = entry->as_ref()) {
    // try_emplace tells a first request from a later one, so a font shared by several resource
    // dictionaries is parsed once. A kept record is not read again if the font object changes.
    auto [it, inserted] = by_object_.try_emplace(ref->num);
    if (inserted) it->second = std::make_shared<const DocFontMetrics>(load_doc_font_metrics(provider_, *entry));
    return it->second;
  }
  // A font held directly has no object number to be remembered by, so it is loaded on each call.
  return std::make_shared<const DocFontMetrics>(load_doc_font_metrics(provider_, *entry));
}

}  // namespace kx
