// Composite (Type 0) fonts: the encoding CMap, the descendant's widths and
// vertical metrics, the Unicode source and the CID-to-glyph map.
#include <algorithm>
#include <cmath>

#include "kx/core/document.h"
#include "kx/text/font_cache.h"
#include "kx/text/font_descriptor.h"

namespace kx::text {

namespace {

// In read_cid_widths this is tested between groups, so one list group that starts just below the
// limit can still add up to kMaxInnerElements ranges.
constexpr size_t kMaxRanges = 1048576;
constexpr size_t kMaxInnerElements = 1048576;

// Missing, non-numeric, NaN and infinite values all come back empty, which leaves callers a single
// failure case.
std::optional<double> finite_number(const std::optional<Object>& obj) {
  if (!obj) return std::nullopt;
  const std::optional<double> n = obj->as_number();
  if (!n || !std::isfinite(*n)) return std::nullopt;
  return n;
}

uint32_t code_from(double v) {
  if (!(v > 0)) return 0;
  if (v > 4294967040.0) return 4294967295u;
  return static_cast<uint32_t>(v);
}

// Adds in 64 bits and stops at the highest code: 4294967290 + 10 gives 4294967295 instead of
// wrapping to 4.
uint32_t add_saturating(uint32_t a, uint64_t b) {
  const uint64_t s = uint64_t{a} + b;
  return s > 4294967295u ? 4294967295u : static_cast<uint32_t>(s);
}

// Widths are given in thousandths, so 500 becomes 0.5. A result of magnitude 100 or more is
// treated as nonsense and becomes 0, as 100000 would.
float scaled_width(double w) {
  const double v = w / 1000.0;
  return std::isfinite(v) && std::fabs(v) < 100.0 ? static_cast<float>(v) : 0.0f;
}

// Stable sort by first code, then each range clipped past the last kept.
template <class Range>
std::vector<Range> make_disjoint(std::vector<Range> ranges) {
  // Stability decides duplicates: of two ranges with the same first code, the one listed earlier
  // stays in front and wins.
  std::stable_sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
  std::vector<Range> out;
  out.reserve(ranges.size());
  for (Range r : ranges) {
    if (out.empty() || r.first > out.back().last) {
      out.push_back(r);
    } else if (r.last > out.back().last) {
      // Only the part past the last kept range survives: after 10-20, a range 15-30 becomes 21-30,
      // while 12-18 is dropped entirely. The + 1 cannot overflow, because r.last is larger than
      // the value it is added to.
      r.first = out.back().last + 1;
      out.push_back(r);
    }
  }
  return out;
}

}  // namespace

// The array mixes two kinds of group: a start code with a list of widths for consecutive codes,
// and a first code, last code and one shared width. [10 [500 600] 20 29 250] yields 10-10 at 0.5,
// 11-11 at 0.6 and 20-29 at 0.25. The result is sorted and free of overlaps.
std::vector<WidthRange> read_cid_widths(FontReader& reader, const Array& w) {
  std::vector<WidthRange> ranges;
  size_t i = 0;
  while (i < w.size() && ranges.size() < kMaxRanges) {
    const std::optional<double> first_value = finite_number(reader.resolve(w[i]));
    if (!first_value) {
      // No start code here, so move on by a single element until a number turns up again.
      ++i;
      continue;
    }
    const uint32_t first = code_from(*first_value);
    std::optional<Object> next = i + 1 < w.size() ? reader.resolve(w[i + 1]) : std::nullopt;
    if (next && next->is_array()) {
      const Array& inner = *next->as_array();
      const size_t n = std::min(inner.size(), kMaxInnerElements);
      for (size_t k = 0; k < n; ++k) {
        // An unreadable width leaves a gap at its own code; k still advances, so the widths after
        // it keep their codes.
        if (const std::optional<double> width = finite_number(reader.resolve(inner[k]))) {
          const uint32_t code = add_saturating(first, k);
          ranges.push_back({code, code, scaled_width(*width)});
        }
      }
      i += 2;
      continue;
    }
    // A missing or non-numeric last code counts as 0, which the check below rejects unless the
    // range also starts at 0.
    const uint32_t last = code_from(finite_number(next).value_or(0.0));
    const std::optional<double> width =
        i + 2 < w.size() ? finite_number(reader.resolve(w[i + 2])) : std::nullopt;
    if (width && last >= first) ranges.push_back({first, last, scaled_width(*width)});
    i += 3;
  }
  return make_disjoint(std::move(ranges));
}

// Same walk as read_cid_widths, but with three numbers per code, so a span group takes five
// elements. [120 [-1000 500 880]] gives code 120 the values -1, 0.5 and 0.88. A triple with any
// unreadable number is skipped whole.
std::vector<VerticalWidthRange> read_cid_vertical_widths(FontReader& reader, const Array& w2) {
  std::vector<VerticalWidthRange> ranges;
  size_t i = 0;
  while (i < w2.size() && ranges.size() < kMaxRanges) {
    const std::optional<double> first_value = finite_number(reader.resolve(w2[i]));
    if (!first_value) {
      ++i;
      continue;
    }
    const uint32_t first = code_from(*first_value);
    std::optional<Object> next = i + 1 < w2.size() ? reader.resolve(w2[i + 1]) : std::nullopt;
    if (next && next->is_array()) {
      const Array& inner = *next->as_array();
      // Leftover numbers that do not fill a triple are ignored: seven elements make two triples.
      const size_t triples = std::min(inner.size() / 3, kMaxInnerElements);
      for (size_t k = 0; k < triples && ranges.size() < kMaxRanges; ++k) {
        const auto a = finite_number(reader.resolve(inner[3 * k]));
        const auto b = finite_number(reader.resolve(inner[3 * k + 1]));
        const auto c = finite_number(reader.resolve(inner[3 * k + 2]));
        if (a && b && c) {
          const uint32_t code = add_saturating(first, k);
          ranges.push_back({code, code, static_cast<float>(*a / 1000), static_cast<float>(*b / 1000),
                            static_cast<float>(*c / 1000)});
        }
      }
      i += 2;
      continue;
    }
    const uint32_t last = code_from(finite_number(next).value_or(0.0));
    // Reading past the end yields an empty value, so a group cut short by the end of the array is
    // dropped.
    const auto value = [&](size_t at) {
      return at < w2.size() ? finite_number(reader.resolve(w2[at])) : std::nullopt;
    };
    const auto a = value(i + 2);
    const auto b = value(i + 3);
    const auto c = value(i + 4);
    if (a && b && c && last >= first) {
      ranges.push_back({first, last, static_cast<float>(*a / 1000), static_cast<float>(*b / 1000),
                        static_cast<float>(*c / 1000)});
    }
    i += 5;
  }
  return make_disjoint(std::move(ranges));
}

namespace {

// The /W table, shared through the cache when the array is a reference.
std::shared_ptr<const std::vector<WidthRange>> width_table(FontReader& reader, const Dict& descendant) {
  // Looked up unresolved, because the reference itself is the cache key. A direct array has no
  // such key and is parsed for each font.
  const Object* raw = descendant.get("W");
  if (!raw) return nullptr;
  const std::optional<ObjRef> ref = raw->as_ref();
  WidthTableCache* cache = reader.width_tables();
  uint64_t stamp = 0;
  if (ref && cache) {
    stamp = reader.doc().edit_stamp(ref->num, ref->gen);
    if (auto table = cache->find(*ref, stamp)) {
      // A hit skips resolving the array, so the reference is noted by hand; otherwise it would be
      // absent from the reads by which FontCache judges whether the font is still current.
      reader.note(*ref);
      return table;
    }
  }
  std::optional<Object> w = reader.resolve(*raw);
  if (!w || !w->is_array()) return nullptr;
  auto table = std::make_shared<const std::vector<WidthRange>>(read_cid_widths(reader, *w->as_array()));
  if (ref && cache) cache->store(*ref, stamp, table);
  return table;
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

// Never returns null: a part that is missing or malformed leaves its default in place. The name
// must not be null, as it is dereferenced for the style flags.
std::shared_ptr<LoadedFont> load_composite_font(FontReader& reader, const Dict& dict,
                                                std::shared_ptr<const std::string> name) {
  auto font = std::make_shared<LoadedFont>();
  CompositeFontData data;
  const std::optional<Object> encoding = reader.get(dict, "Encoding");
  data.cmap = encoding ? load_encoding_cmap(reader, *encoding) : nullptr;
  // Remembered before the identity fallback goes in, so that the fallback's own name is not taken
  // for the font's encoding name.
  const bool cmap_loaded = data.cmap != nullptr;
  if (!data.cmap) data.cmap = CMap::identity(false);
  std::string encoding_name;
  if (encoding && encoding->is_name()) {
    encoding_name = std::string(*encoding->as_name());
  } else {
    encoding_name = cmap_loaded ? data.cmap->name() : "Identity-H";
  }
  // The name's suffix counts even when the CMap could not be loaded: UniJIS-UTF16-V is still
  // vertical on the identity fallback.
  const bool vertical = data.cmap->vertical() ||
                        (encoding_name.size() >= 2 && encoding_name.compare(encoding_name.size() - 2, 2, "-V") == 0);

  Dict descendant;
  // An array contributes its first element, and a bare dictionary is accepted too. If neither is
  // usable, descendant stays empty and the lookups below simply find nothing.
  if (std::optional<Object> descendants = reader.get(dict, "DescendantFonts")) {
    if (const Dict* d = descendants->as_dict()) {
      descendant = *d;
    } else if (const Array* list = descendants->as_array(); list && !list->empty()) {
      if (std::optional<Object> first = reader.resolve((*list)[0])) {
        if (const Dict* d = first->dict_like()) descendant = *d;
      }
    }
  }
  const std::optional<Dict> descriptor = reader.get_dict(descendant, "FontDescriptor");
  if (descriptor) font->font_file = find_font_file(reader, *descriptor);

  const std::optional<double> dw = finite_number(reader.get(descendant, "DW"));
  data.default_width = dw && std::fabs(*dw) < 10000000.0 ? static_cast<float>(*dw / 1000.0) : 1.0f;
  data.widths = width_table(reader, descendant);

  // A value that cannot be read falls back to 880 or -1000 on its own. Without a usable array of
  // two, the defaults set by CompositeFontData remain.
  if (std::optional<Object> dw2 = reader.get(descendant, "DW2"); dw2 && dw2->is_array() && dw2->as_array()->size() >= 2) {
    const Array& pair = *dw2->as_array();
    const auto vy = finite_number(reader.resolve(pair[0]));
    const auto w1 = finite_number(reader.resolve(pair[1]));
    data.default_vy = static_cast<float>(vy.value_or(880.0) / 1000.0);
    data.default_w1y = static_cast<float>(w1.value_or(-1000.0) / 1000.0);
  }
  if (vertical) {
    if (std::optional<Object> w2 = reader.get(descendant, "W2"); w2 && w2->is_array()) {
      data.vertical_widths = read_cid_vertical_widths(reader, *w2->as_array());
    }
  }

  std::optional<std::string> ordering;
  if (std::optional<Dict> info = reader.get_dict(descendant, "CIDSystemInfo")) ordering = dict_text(reader, *info, "Ordering");
  // The descendant's own ordering takes precedence over the one named by the CMap.
  if (!ordering) ordering = data.cmap->ordering();
  // A Unicode encoding name outranks the character collection. With ordering Japan1,
  // UniJIS-UTF16-H selects Utf16, whereas 90ms-RKSJ-H goes on to select the Japan1 collection.
  if (encoding_name.size() > 2 && starts_with(encoding_name, "Uni") &&
      encoding_name.find("UTF32") != std::string::npos) {
    data.unicode.kind = CidUnicodeSource::Kind::Utf32;
  } else if (starts_with(encoding_name, "Uni") && (encoding_name.find("UCS2") != std::string::npos ||
                                                   encoding_name.find("UTF16") != std::string::npos)) {
    data.unicode.kind = CidUnicodeSource::Kind::Utf16;
  } else if (ordering && (*ordering == "KR" || *ordering == "GB1" || *ordering == "CNS1" || *ordering == "Korea1" ||
                          *ordering == "Japan1" || *ordering == "Japan2")) {
    data.unicode = {CidUnicodeSource::Kind::Collection, *ordering};
  }

  if (std::optional<Object> map = reader.get(descendant, "CIDToGIDMap")) {
    // Only a stream carries a table. A name such as Identity, or a stream that fails to decode,
    // leaves cid_to_gid unset.
    if (const Stream* stream = map->as_stream()) {
      Result<std::vector<uint8_t>> bytes = reader.doc().stream_data(*stream);
      if (bytes) data.cid_to_gid = SharedBytes::adopt(std::move(*bytes));
    }
  }

  const auto [ascent, descent] = descriptor_ascent_descent(reader, descriptor ? &*descriptor : nullptr);
  font->ascent = ascent;
  font->descent = descent;
  font->style = font_style_flags(reader, descriptor ? &*descriptor : nullptr, *name);
  // The earlier check on DW lets larger numbers through than scaled_width does: a DW of 200000
  // arrives here as 200 and becomes 0.
  if (!std::isfinite(data.default_width) || std::fabs(data.default_width) >= 100.0f) data.default_width = 0;
  font->to_unicode = load_to_unicode(reader, dict);
  font->vertical = vertical ? 1 : 0;
  font->embedded = font->font_file ? 1 : 0;
  font->name = std::move(name);
  font->kind = std::move(data);
  return font;
}

}  // namespace kx::text
