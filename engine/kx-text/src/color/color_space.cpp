/*
 * Reads PDF colour space objects into immutable shared values and converts colour components in
 * those spaces to RGB. Parsing follows names through the resources and recurses into base,
 * alternate and underlying spaces, so the result is a chain that ends in a device-like space or a
 * bare pattern. Conversion walks the same chain, passing separations through their tint function
 * and indexed colours through their lookup bytes. Both recursions are cut off by the same depth
 * limit. Simple spaces are single shared instances, and missing or odd parameters mostly fall back
 * to defaults rather than failing.
 */
#include "kx/text/color_space.h"

#include <algorithm>
#include <cmath>

#include "kx/core/document.h"
#include "kx/float_to_int.h"
#include "kx/text/bounded_read.h"

namespace kx::text {

namespace {

// fmax drops a NaN operand, so NaN comes out as 0.
float clamp01(float v) { return std::fmin(std::fmax(v, 0.0f), 1.0f); }

float component(std::span<const float> c, size_t i) {
  return i < c.size() && std::isfinite(c[i]) ? c[i] : 0.0f;
}

enum class Family { Gray, Rgb, Cmyk, Pattern, Lab, Indexed, IccBased, Separation, None };

// Families that need parameters are recognised only as the head of an array. As a bare name, "Lab"
// gives None and parse goes on to look it up in the resources. The calibrated gray and RGB names
// are treated as their device counterparts.
Family family_of(std::string_view name, bool in_array) {
  if (name == "G" || name == "DeviceGray" || name == "CalGray") return Family::Gray;
  if (name == "RGB" || name == "DeviceRGB" || name == "CalRGB") return Family::Rgb;
  if (name == "CMYK" || name == "DeviceCMYK") return Family::Cmyk;
  if (name == "Pattern") return Family::Pattern;
  if (!in_array) return Family::None;
  if (name == "Lab") return Family::Lab;
  if (name == "I" || name == "Indexed") return Family::Indexed;
  if (name == "ICCBased") return Family::IccBased;
  if (name == "Separation" || name == "DeviceN") return Family::Separation;
  return Family::None;
}

TextColorSpacePtr make(TextColorSpace::Kind kind) { return std::make_shared<const TextColorSpace>(std::move(kind)); }

// A number array with defaults: each position takes a usable element.
template <size_t L>
std::array<float, L> numbers_with_defaults(const Document& doc, const Dict& dict, std::string_view key,
                                           const std::array<float, L>& defaults) {
  // An unusable element keeps its own default, where read_number_array would put 0: a WhitePoint
  // of [0.9 null 1.1] gives 0.9, 1, 1.1.
  std::array<float, L> out = defaults;
  Result<Object> value = doc.get_resolved(dict, key);
  if (!value || !value->is_array()) return out;
  const Array& items = *value->as_array();
  for (size_t i = 0; i < std::min(L, items.size()); ++i) {
    Result<Object> item = doc.resolve(items[i]);
    if (!item) continue;
    if (const auto n = item->as_int()) {
      out[i] = static_cast<float>(*n);
    } else if (const auto r = item->as_real()) {
      const auto f = static_cast<float>(*r);
      if (std::isfinite(*r) && std::isfinite(f)) out[i] = f;
    }
  }
  return out;
}

}  // namespace

TextColorSpacePtr TextColorSpace::gray() {
  // Built on first use and then shared by all callers, as are the three spaces below.
  // Initialisation of a function-local static is thread-safe.
  static const TextColorSpacePtr space = make(Gray{});
  return space;
}
TextColorSpacePtr TextColorSpace::rgb() {
  static const TextColorSpacePtr space = make(RgbSpace{});
  return space;
}
TextColorSpacePtr TextColorSpace::cmyk() {
  static const TextColorSpacePtr space = make(Cmyk{});
  return space;
}
TextColorSpacePtr TextColorSpace::bare_pattern() {
  static const TextColorSpacePtr space = make(Pattern{});
  return space;
}

std::optional<TextColorSpacePtr> TextColorSpace::parse(const Document& doc, const Object& obj, const Dict& resources,
                                                       uint32_t depth) {
  if (depth > kMaxDepth) return std::nullopt;
  Result<Object> resolved = doc.resolve(obj);
  if (!resolved) return std::nullopt;
  // Static so that references and pointers to it stay valid wherever it stands in for a missing
  // dictionary.
  static const Dict kEmpty;

  if (const auto name = resolved->as_name()) {
    switch (family_of(*name, false)) {
      case Family::Gray: return gray();
      case Family::Rgb: return rgb();
      case Family::Cmyk: return cmyk();
      case Family::Pattern: return bare_pattern();
      default: break;
    }
    // Reached only when the name is not a built-in one, so a resource entry called DeviceRGB has
    // no effect.
    std::optional<Dict> spaces = doc.get_dict(resources, "ColorSpace");
    if (!spaces) return std::nullopt;
    const Object* entry = spaces->get(*name);
    if (!entry || entry->is_name(*name)) return std::nullopt;
    // The entry is parsed with empty resources, so a resource name leads one step and no further:
    // an entry that is itself a name must be a built-in one. This also rules out cycles between
    // names.
    return parse(doc, *entry, kEmpty, depth + 1);
  }

  const Array* items = resolved->as_array();
  if (!items || items->empty()) return std::nullopt;
  Result<Object> head = doc.resolve((*items)[0]);
  if (!head || !head->is_name()) return std::nullopt;
  // A position past the end reads as a null object, so short arrays take the same path as arrays
  // holding explicit nulls.
  const auto element = [&](size_t i) { return i < items->size() ? (*items)[i] : Object::null(); };

  switch (family_of(*head->as_name(), true)) {
    case Family::Gray: return gray();
    case Family::Rgb: return rgb();
    case Family::Cmyk: return cmyk();
    case Family::Lab: {
      Result<Object> params = doc.resolve(element(1));
      if (!params) return std::nullopt;
      const Dict* dict = params->dict_like();
      if (!dict) dict = &kEmpty;
      const auto wp = numbers_with_defaults<3>(doc, *dict, "WhitePoint", {0.9505f, 1.0f, 1.089f});
      const auto range = numbers_with_defaults<4>(doc, *dict, "Range", {-100, 100, -100, 100});
      Lab lab;
      // Sorted because the clamp in to_rgb and the scaling of indexed Lab entries expect the
      // minimum first.
      lab.a_min = std::min(range[0], range[1]);
      lab.a_max = std::max(range[0], range[1]);
      lab.b_min = std::min(range[2], range[3]);
      lab.b_max = std::max(range[2], range[3]);
      lab.xw = wp[0];
      lab.yw = wp[1];
      lab.zw = wp[2];
      return make(lab);
    }
    case Family::Indexed: {
      // There is no substitute for an unreadable base, since its component count decides how the
      // lookup bytes are divided. A separation, by contrast, falls back to gray for its alternate.
      std::optional<TextColorSpacePtr> base = parse(doc, element(1), resources, depth + 1);
      if (!base) return std::nullopt;
      Result<Object> hival_obj = doc.resolve(element(2));
      if (!hival_obj) return std::nullopt;
      int64_t hival = hival_obj->to_integer().value_or(0);
      hival = std::clamp<int64_t>(hival, 0, 255);
      Result<Object> lookup_obj = doc.resolve(element(3));
      if (!lookup_obj) return std::nullopt;
      // Only the entries an index can reach are read.
      const uint64_t needed = static_cast<uint64_t>(hival + 1) * std::max<uint32_t>((*base)->component_count(), 1);
      SharedBytes lookup;
      if (const auto s = lookup_obj->as_string()) {
        lookup = SharedBytes::copy_of(s->substr(0, needed));
      } else if (const Stream* stream = lookup_obj->as_stream()) {
        std::optional<SharedBytes> data = read_stream_prefix(doc, *stream, needed);
        if (!data) return std::nullopt;
        lookup = std::move(*data);
      } else {
        return std::nullopt;
      }
      return make(Indexed{std::move(*base), static_cast<uint32_t>(hival), std::move(lookup)});
    }
    case Family::IccBased: {
      // Only the profile's dictionary counts: its data (often megabytes)
      // is left unread.
      std::optional<Dict> params;
      if (const std::optional<ObjRef> ref = element(1).as_ref()) {
        Result<std::optional<Dict>> found = doc.object_dict(ref->num);
        if (!found) return std::nullopt;
        params = std::move(*found);
      } else if (const Dict* direct = element(1).dict_like()) {
        params = *direct;
      }
      if (!params) return rgb();
      const Dict* dict = &*params;
      Result<Object> n_obj = doc.get_resolved(*dict, "N");
      const int64_t n = n_obj ? n_obj->to_integer().value_or(0) : 0;
      // The component count alone picks a device space, so the profile itself has no influence on
      // the colour. Alternate is consulted only for other counts, such as 2 or a missing N.
      if (n == 1) return gray();
      if (n == 3) return rgb();
      if (n == 4) return cmyk();
      const Object* alternate = dict->get("Alternate");
      if (!alternate) return rgb();
      return parse(doc, *alternate, resources, depth + 1);
    }
    case Family::Separation: {
      Result<Object> names = doc.resolve(element(1));
      if (!names) return std::nullopt;
      Separation sep;
      if (const Array* list = names->as_array()) {
        if (!list->empty()) {
          // The cap bounds the tint vector built for each conversion: 40 names give 32 components.
          sep.components = static_cast<uint32_t>(std::min<size_t>(list->size(), 32));
          // The space paints nothing only if every name is None; one real colorant among them
          // clears the flag.
          sep.none = std::all_of(list->begin(), list->end(), [](const Object& o) { return o.is_name("None"); });
        }
      } else if (names->is_name("None")) {
        sep.none = true;
      }
      // Falling back to gray means alternate is set for each parsed separation, which to_rgb
      // relies on. A tint that cannot be parsed stays nullopt and selects the darkness estimate
      // there.
      sep.alternate = parse(doc, element(2), resources, depth + 1).value_or(gray());
      sep.tint = ColorFunction::parse(doc, element(3), 0);
      return make(std::move(sep));
    }
    case Family::Pattern: {
      Pattern pattern;
      if (items->size() >= 2) {
        // A failed underlying space is ignored, which leaves the same value as a bare pattern.
        if (auto under = parse(doc, (*items)[1], resources, depth + 1)) pattern.underlying = std::move(*under);
      }
      return make(std::move(pattern));
    }
    case Family::None:
      return std::nullopt;
  }
  return std::nullopt;
}

uint32_t TextColorSpace::component_count() const {
  const TextColorSpace* space = this;
  // A chain of Pattern spaces is followed to its underlying space.
  for (uint32_t hops = 0; hops <= kMaxDepth + 1; ++hops) {
    // These numbers are positions in the variant behind kind_, so changing the order of its
    // alternatives means changing the cases with it. Everything past 5 is taken to be Pattern.
    switch (space->kind_.index()) {
      case 0: return 1;
      case 1: return 3;
      case 2: return 4;
      case 3: return 3;
      case 4: return 1;
      case 5: return std::get<Separation>(space->kind_).components;
      default: {
        const TextColorSpacePtr& under = std::get<Pattern>(space->kind_).underlying;
        // A pattern without an underlying space takes no colour components at all.
        if (!under) return 0;
        space = under.get();
      }
    }
  }
  return 0;
}

namespace {

// A cube above the threshold and a straight line below it. The two meet at about 0.00886, so dark
// colours show no jump.
float lab_g(float t) { return t >= 0.20689656f ? t * t * t : (t - 0.13793103f) * 0.12841855f; }

float srgb_encode(float v) {
  // Clamping first keeps negative values, which colours outside the sRGB gamut produce, away from
  // pow.
  v = clamp01(v);
  return v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 0.41666666f) - 0.055f;
}

// A NaN bound is skipped, leaving that side open.
float clamp_ignoring_nan(float v, float lo, float hi) {
  if (!std::isnan(lo) && v < lo) v = lo;
  if (!std::isnan(hi) && v > hi) v = hi;
  return v;
}

}  // namespace

// Extra components are ignored, and missing or non-finite ones count as 0, so callers may pass a
// span of arbitrary length. Nesting beyond kMaxDepth gives black.
Rgb TextColorSpace::to_rgb(std::span<const float> c, uint32_t depth) const {
  if (depth > kMaxDepth) return {0, 0, 0};
  if (std::holds_alternative<Gray>(kind_)) {
    const float g = clamp01(component(c, 0));
    return {g, g, g};
  }
  if (std::holds_alternative<RgbSpace>(kind_)) {
    return {clamp01(component(c, 0)), clamp01(component(c, 1)), clamp01(component(c, 2))};
  }
  if (std::holds_alternative<Cmyk>(kind_)) {
    // Each channel is (1 - ink) * (1 - black): an ink of 0.5 with black at 0.2 leaves 0.4.
    const float k = clamp01(component(c, 3));
    return {clamp01((1 - clamp01(component(c, 0))) * (1 - k)), clamp01((1 - clamp01(component(c, 1))) * (1 - k)),
            clamp01((1 - clamp01(component(c, 2))) * (1 - k))};
  }
  if (const auto* lab = std::get_if<Lab>(&kind_)) {
    const float l = clamp_ignoring_nan(component(c, 0), 0, 100);
    const float a = clamp_ignoring_nan(component(c, 1), lab->a_min, lab->a_max);
    const float b = clamp_ignoring_nan(component(c, 2), lab->b_min, lab->b_max);
    // Undoes the Lab encoding around the white point: L = 100 with a = b = 0 makes all three terms
    // 1, so x, y and z equal the white point.
    const float fy = (l + 16) / 116;
    const float fx = fy + a / 500;
    const float fz = fy - b / 200;
    // A zero or negative white point component is replaced by its default, as it would wipe out or
    // invert that axis.
    const float xw = lab->xw > 0 ? lab->xw : 0.9505f;
    const float yw = lab->yw > 0 ? lab->yw : 1.0f;
    const float zw = lab->zw > 0 ? lab->zw : 1.089f;
    const float x = lab_g(fx) * xw;
    const float y = lab_g(fy) * yw;
    const float z = lab_g(fz) * zw;
    // Converts XYZ to linear sRGB. The default white point gives about 1 in each channel; results
    // outside 0..1 are clamped by srgb_encode.
    const float r = 3.2406f * x - 1.5372f * y - 0.4986f * z;
    const float g = -0.9689f * x + 1.8758f * y + 0.0415f * z;
    const float bl = 0.0557f * x - 0.2040f * y + 1.0570f * z;
    return {srgb_encode(r), srgb_encode(g), srgb_encode(bl)};
  }
  if (const auto* ix = std::get_if<Indexed>(&kind_)) {
    // Rounded, then held to 0..hival: 2.5 selects entry 3, and 300 with a hival of 15 selects
    // entry 15.
    const float v = std::round(component(c, 0));
    uint64_t index = v < 0 ? 0 : saturating_cast<uint32_t>(v);
    index = std::min<uint64_t>(index, ix->hival);
    const uint32_t n = ix->base->component_count();
    std::vector<float> base(n);
    const Bytes lookup = ix->lookup.span();
    for (uint32_t i = 0; i < n; ++i) {
      // Entries are n consecutive bytes, so entry 2 of a three-component base starts at byte 6.
      const uint64_t at = index * n + i;
      base[i] = at < lookup.size() ? static_cast<float>(lookup[at]) / 255.0f : 0.0f;
    }
    // The bytes were scaled to 0..1, but to_rgb expects Lab units. They are stretched to 0..100
    // and to the a and b ranges: byte 128 in -100..100 becomes about 0.39.
    if (const auto* base_lab = std::get_if<Lab>(&ix->base->kind_); base_lab && n >= 3) {
      base[0] *= 100;
      base[1] = base_lab->a_min + base[1] * (base_lab->a_max - base_lab->a_min);
      base[2] = base_lab->b_min + base[2] * (base_lab->b_max - base_lab->b_min);
    }
    return ix->base->to_rgb(base, depth + 1);
  }
  if (const auto* sep = std::get_if<Separation>(&kind_)) {
    if (sep->none) return {1, 1, 1};
    std::vector<float> tints(sep->components);
    for (uint32_t i = 0; i < sep->components; ++i) tints[i] = clamp01(component(c, i));
    if (sep->tint) {
      std::optional<std::vector<float>> out = (*sep->tint)->eval(tints, 0);
      // A tint result with too few components is refused rather than padded with zeros, and the
      // estimate below takes over.
      if (out && out->size() >= sep->alternate->component_count()) return sep->alternate->to_rgb(*out, depth + 1);
    }
    // The strongest tint is taken as darkness: 0.2 and 0.7 give a gray of 0.3.
    float most = 0;
    for (float t : tints) most = std::max(most, t);
    const float g = 1 - most;
    return {g, g, g};
  }
  const auto& pattern = std::get<Pattern>(kind_);
  if (!pattern.underlying) return {0, 0, 0};
  return pattern.underlying->to_rgb(c, depth + 1);
}

// Separations start at full tint. The spaces not handled here return black directly, because
// all-zero components would be white in CMYK.
Rgb TextColorSpace::initial_rgb() const {
  if (std::holds_alternative<Lab>(kind_)) {
    const float zero[3] = {0, 0, 0};
    return to_rgb(zero);
  }
  if (std::holds_alternative<Indexed>(kind_)) {
    const float zero = 0;
    return to_rgb(std::span<const float>(&zero, 1));
  }
  if (const auto* sep = std::get_if<Separation>(&kind_)) {
    const std::vector<float> full(sep->components, 1.0f);
    return to_rgb(full);
  }
  return {0, 0, 0};
}

uint32_t pack_rgb(const Rgb& rgb) {
  uint32_t out = 0;
  for (float v : rgb) {
    const float clamped = std::isnan(v) ? 0.0f : clamp01(v);
    // Packs as 0xRRGGBB, first component highest, rounding to the nearest step: 0.5 becomes 127.5
    // + 0.5 = 128, and 1.0 becomes 255.
    out = (out << 8) | static_cast<uint32_t>(std::trunc(clamped * 255.0f + 0.5f));
  }
  return out;
}

}  // namespace kx::text
