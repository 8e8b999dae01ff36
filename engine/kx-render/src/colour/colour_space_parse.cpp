// Parsing colour-space objects into immutable, shared ColorSpace values.
#include <cmath>

#include "kx/core/document.h"
#include "kx/core/source.h"
#include "kx/core/stream_data.h"
#include "kx/core/text_string.h"
#include "kx/render/colour_space.h"
#include "kx/render/content_values.h"

namespace kx {
namespace {

// Reads exactly N numbers under the key, or gives back the whole fallback. There is no partial
// result: a WhitePoint for which number_array_exact yields nothing leaves all three fallback
// numbers in place, so callers never see a mix of file and default values.
template <size_t N>
std::array<float, N> dict_number_array_or(const Document& doc, const Dict* dict, std::string_view key,
                                          const std::array<float, N>& fallback) {
  std::array<float, N> out = fallback;
  // The copy has no bounds check of its own. It relies on number_array_exact yielding exactly N
  // values, since a longer list would run past the end of out.
  if (auto values = number_array_exact(doc, dict, key, N)) std::copy(values->begin(), values->end(), out.begin());
  return out;
}

// The white point that CalRGB and Lab spaces get when their dictionary has no usable WhitePoint.
constexpr std::array<float, 3> kD50 = {0.9642f, 1.0f, 0.8249f};

// Maps a family to its device space. Any family other than RGB and CMYK comes out as gray, so this
// suits only callers that have already narrowed the choice to the three device families, as
// icc_based does.
ColorSpace family_space(ColorFamily family) {
  switch (family) {
    case ColorFamily::DeviceRGB: return ColorSpace(DeviceRgbSpace{});
    case ColorFamily::DeviceCMYK: return ColorSpace(DeviceCmykSpace{});
    default: return ColorSpace(DeviceGraySpace{});
  }
}

// One parser handles one object at one nesting level. Inner spaces (an Indexed base, an alternate,
// a Pattern base) go through nested(), which builds a new Parser one level deeper, so depth_ stays
// fixed for the life of an instance. The document and the lookup are held by reference and must
// outlive it.
class Parser {
 public:
  Parser(const Document& doc, const ColorSpaceLookup& lookup, uint32_t depth)
      : doc_(doc), lookup_(lookup), depth_(depth) {}

  Result<ColorSpace> parse(const Object& object);

 private:
  // Each inner space must be parsed through here and not by calling parse() directly. The added
  // level is what makes a space that refers to itself end in the depth error instead of endless
  // recursion.
  Result<ColorSpace> nested(const Object& object) const {
    return ColorSpace::parse(doc_, object, lookup_, depth_ + 1);
  }
  Result<ColorSpace> named(std::string_view name) const;
  Result<ColorSpace> family(const Array& items);
  ColorSpace cal_gray(const Dict* params) const;
  ColorSpace cal_rgb(const Dict* params) const;
  ColorSpace lab(const Dict* params) const;
  Result<ColorSpace> icc_based(const Array& items) const;
  Result<ColorSpace> indexed(const Array& items) const;
  Result<ColorSpace> separation(const Array& items) const;
  Result<ColorSpace> device_n(const Array& items) const;
  ColorSpace pattern(const Array& items) const;
  ColorSpacePtr alternate_or_gray(const Array& items) const;

  const Document& doc_;
  const ColorSpaceLookup& lookup_;
  uint32_t depth_;
};

// Resolves a bare name, trying the built-in names before the caller's lookup, so a looked-up entry
// called DeviceRGB or G has no effect here. The Cal names carry no parameters in this form and
// become the plain device spaces.
Result<ColorSpace> Parser::named(std::string_view name) const {
  if (name == "G" || name == "DeviceGray" || name == "CalGray") return ColorSpace(DeviceGraySpace{});
  if (name == "RGB" || name == "DeviceRGB" || name == "CalRGB") return ColorSpace(DeviceRgbSpace{});
  if (name == "CMYK" || name == "DeviceCMYK" || name == "CalCMYK") return ColorSpace(DeviceCmykSpace{});
  if (name == "Pattern") return ColorSpace(PatternSpace{});
  // Indexed needs a base, a highest index and a table, which only the array form can carry, so the
  // bare name is an error and is not passed to the lookup.
  if (name == "I" || name == "Indexed") return Error::syntax("Indexed colour space without array");
  // An empty lookup function is allowed and simply finds nothing, which makes any name beyond the
  // built-in ones an error.
  std::optional<Object> found = lookup_ ? lookup_(name) : std::nullopt;
  if (!found) return Error::syntax("unknown colour space " + utf8_lossy(name));
  // The found object may itself be a name, even the same one. If a name X is looked up as X, each
  // round adds a level until parse() reports the limit.
  return nested(*found);
}

Result<ColorSpace> Parser::parse(const Object& object) {
  // The limit is inclusive: a space at exactly kMaxColorSpaceDepth is still parsed and the next
  // level fails. The test comes before resolve(), so an object that is too deep costs no document
  // access.
  if (depth_ > kMaxColorSpaceDepth) return Error::limit("colour space nesting too deep");
  KX_TRY_ASSIGN(Object resolved, doc_.resolve(object));
  if (auto name = resolved.as_name()) return named(*name);
  if (const Array* items = resolved.as_array()) return family(*items);
  return Object::type_error(resolved, "colour space");
}

// Dispatches on the first array item. Unlike a bare name, CalGray and CalRGB here read their
// parameter dictionary, and a family not listed is reported as unsupported, not as a syntax error.
Result<ColorSpace> Parser::family(const Array& items) {
  const Object first = color_space_item(doc_, items, 0);
  const std::optional<std::string_view> name = first.as_name();
  if (!name) return Error::syntax("colour space array without family");
  const std::string_view f = *name;
  if (f == "G" || f == "DeviceGray") return ColorSpace(DeviceGraySpace{});
  if (f == "RGB" || f == "DeviceRGB") return ColorSpace(DeviceRgbSpace{});
  if (f == "CMYK" || f == "DeviceCMYK") return ColorSpace(DeviceCmykSpace{});
  if (f == "CalGray" || f == "CalRGB" || f == "Lab") {
    const Object params_object = color_space_item(doc_, items, 1);
    // A missing or wrongly typed parameter object gives a null pointer here, which the three
    // builders accept by falling back to their defaults.
    const Dict* params = params_object.dict_like();
    if (f == "CalGray") return cal_gray(params);
    if (f == "CalRGB") return cal_rgb(params);
    return lab(params);
  }
  if (f == "ICCBased") return icc_based(items);
  if (f == "I" || f == "Indexed") return indexed(items);
  if (f == "Separation") return separation(items);
  if (f == "DeviceN") return device_n(items);
  if (f == "Pattern") return pattern(items);
  return Error::unsupported("colour space " + utf8_lossy(f));
}

ColorSpace Parser::cal_gray(const Dict* params) const {
  CalGraySpace s;
  if (params) {
    const std::optional<Object> gamma = gamma_entry(doc_, *params);
    const std::optional<float> g = gamma ? object_to_f32(*gamma) : std::nullopt;
    // Only a gamma strictly between 0 and 100 replaces the default of CalGraySpace. A NaN fails
    // both comparisons and so is dropped as well.
    if (g && *g > 0 && *g < 100) s.gamma = *g;
  }
  return ColorSpace(s);
}

ColorSpace Parser::cal_rgb(const Dict* params) const {
  const auto white = dict_number_array_or(doc_, params, "WhitePoint", kD50);
  const auto gamma = dict_number_array_or(doc_, params, "Gamma", std::array<float, 3>{1, 1, 1});
  const auto matrix = dict_number_array_or(doc_, params, "Matrix", std::array<float, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1});
  // The transform is built once and shared as a const object, so copies of the space can point to
  // the same one.
  return ColorSpace(CalRgbSpace{std::make_shared<const CalRgbTransform>(white, gamma, matrix)});
}

// Each pair ordered; a pair holding a non-finite number is (-100, 100).
void normalize_lab_range(float& lo, float& hi) {
  // Finiteness has to be tested first: each comparison with NaN is false, so the order test alone
  // would let a NaN bound through. One bad bound resets both, while a pair such as (50, -50) is
  // only swapped to (-50, 50).
  if (!std::isfinite(lo) || !std::isfinite(hi)) {
    lo = -100, hi = 100;
  } else if (lo > hi) {
    std::swap(lo, hi);
  }
}

ColorSpace Parser::lab(const Dict* params) const {
  LabSpace s;
  s.white_point = dict_number_array_or(doc_, params, "WhitePoint", kD50);
  // Keeps the Y of the white point above zero when the file gives 0 or a negative number.
  s.white_point[1] = std::max(s.white_point[1], 0.000001f);
  const auto range = dict_number_array_or(doc_, params, "Range", std::array<float, 4>{-100, 100, -100, 100});
  s.amin = range[0], s.amax = range[1], s.bmin = range[2], s.bmax = range[3];
  normalize_lab_range(s.amin, s.amax);
  normalize_lab_range(s.bmin, s.bmax);
  return ColorSpace(s);
}

// The profile's stream as far as the space needs it: only its dictionary is
// read, so a profile's body (often hundreds of KB) is never loaded. An
// encrypted stream is loaded whole either way, so it goes through the cache.
Object icc_profile_head(const Document& doc, const Array& items) {
  if (items.size() > 1 && !doc.source().security()) {
    // The short path needs the item as an unresolved reference, because the object number is what
    // raw_stream takes. A direct object, a failed read or a target that is not a stream falls
    // through to the ordinary lookup below.
    if (const std::optional<ObjRef> ref = items[1].as_ref()) {
      Result<RawStream> raw = doc.raw_stream(ref->num);
      if (raw.ok() && raw->object.is_stream()) return std::move(raw->object);
    }
  }
  return color_space_item(doc, items, 1);
}

// Picks a substitute for the profile from its dictionary: a usable Alternate first, otherwise a
// device space chosen by the component count N. The profile data itself is not interpreted here.
Result<ColorSpace> Parser::icc_based(const Array& items) const {
  const Object stream = icc_profile_head(doc_, items);
  const Dict empty;
  const Dict& dict = stream.dict_like() ? *stream.dict_like() : empty;
  const Result<Object> alternate = doc_.get_resolved(dict, "Alternate");
  // A broken Alternate does not fail the space; its error is dropped and N decides. Indexed and
  // Pattern alternates are passed over in the same way.
  if (alternate.ok() && !alternate->is_null()) {
    Result<ColorSpace> alt = nested(*alternate);
    if (alt.ok() && alt->family() != ColorFamily::Indexed && alt->family() != ColorFamily::Pattern) return alt;
  }
  KX_TRY_ASSIGN(Object n_value, doc_.get_resolved(dict, "N"));
  // An N that is not an integer counts as 3. Only 1 and 4 select gray and CMYK, so a 2 or a 7 also
  // ends as RGB.
  const int64_t n = n_value.to_integer().value_or(3);
  return family_space(n == 1 ? ColorFamily::DeviceGray : n == 4 ? ColorFamily::DeviceCMYK : ColorFamily::DeviceRGB);
}

// Converts the whole table to RGB while parsing. The resulting space holds only the highest index
// and three palette bytes an entry, and does not keep the base.
Result<ColorSpace> Parser::indexed(const Array& items) const {
  // The item is passed on unresolved, since parse() resolves whatever it is given. An error in the
  // base fails the whole space, unlike a bad alternate in Separation or DeviceN.
  KX_TRY_ASSIGN(ColorSpace base, nested(items.size() > 1 ? items[1] : Object()));
  if (base.family() == ColorFamily::Indexed || base.family() == ColorFamily::Pattern) {
    return Error::syntax("bad Indexed base");
  }
  const std::optional<int64_t> hival_value = color_space_item(doc_, items, 2).to_integer();
  // Clamping in 64 bits before the cast keeps a negative or huge value from wrapping. With -1 the
  // palette has one entry, with 1000 it has 256, and a value that is not an integer counts as 0.
  const uint32_t hival = static_cast<uint32_t>(std::clamp<int64_t>(hival_value.value_or(0), 0, 255));

  const Object lookup = color_space_item(doc_, items, 3);
  std::vector<uint8_t> bytes;
  if (const Stream* s = lookup.as_stream()) {
    KX_TRY_ASSIGN(bytes, doc_.stream_data(*s));
  } else if (auto text = lookup.as_string()) {
    bytes.assign(text->begin(), text->end());
  }

  const uint32_t m = base.component_count();
  const LabSpace* lab_base = base.as<LabSpace>();
  IndexedSpace s;
  s.hival = hival;
  s.palette.reserve(size_t{hival + 1} * 3);
  FloatList components;
  for (uint32_t i = 0; i <= hival; ++i) {
    components.clear();
    for (uint32_t k = 0; k < m; ++k) {
      // Entries lie one after another, m bytes each: with an RGB base, component 1 of entry 2 is
      // byte 2 * 3 + 1 = 7. A table that is too short reads as zeros from there on, so the palette
      // keeps its full hival + 1 entries.
      const size_t at = size_t{i} * m + k;
      components.push_back(at < bytes.size() ? bytes[at] / 255.0f : 0.0f);
    }
    // Table bytes span the range of each component, which for Lab is not 0 to 1. With an a range
    // of -100 to 100, byte 255 becomes 1 * 200 - 100 = 100 and byte 0 becomes -100.
    if (lab_base) {
      components[0] *= 100;
      components[1] = components[1] * (lab_base->amax - lab_base->amin) + lab_base->amin;
      components[2] = components[2] * (lab_base->bmax - lab_base->bmin) + lab_base->bmin;
    }
    const uint32_t rgb = pack_rgb8(base.to_rgb(components, 0));
    s.palette.push_back(static_cast<uint8_t>(rgb));
    s.palette.push_back(static_cast<uint8_t>(rgb >> 8));
    s.palette.push_back(static_cast<uint8_t>(rgb >> 16));
  }
  return ColorSpace(std::move(s));
}

// Separation and DeviceN share this. An alternate that is absent or cannot be parsed becomes
// DeviceGray, so the alternate pointer of those spaces is always set.
ColorSpacePtr Parser::alternate_or_gray(const Array& items) const {
  Result<ColorSpace> alt = nested(items.size() > 2 ? items[2] : Object());
  return std::make_shared<const ColorSpace>(alt.ok() ? std::move(alt).value() : ColorSpace(DeviceGraySpace{}));
}

Result<ColorSpace> Parser::separation(const Array& items) const {
  const Object name = color_space_item(doc_, items, 1);
  SeparationSpace s;
  s.kind = name.is_name("All") ? SeparationKind::All : name.is_name("None") ? SeparationKind::None
                                                                             : SeparationKind::Colorant;
  s.alternate = alternate_or_gray(items);
  // The tint transform has no fallback: a function that fails to load fails the whole space.
  KX_TRY_ASSIGN(Function tint, Function::load(doc_, items.size() > 3 ? items[3] : Object()));
  s.tint_transform = std::make_shared<const Function>(std::move(tint));
  return ColorSpace(std::move(s));
}

Result<ColorSpace> Parser::device_n(const Array& items) const {
  const Object names = color_space_item(doc_, items, 1);
  DeviceNSpace s;
  if (const Array* list = names.as_array()) {
    // The count is held between 1 and 32, so even an empty name list gives one component. If the
    // names are not an array, n keeps the default of DeviceNSpace.
    s.n = static_cast<uint32_t>(std::clamp<size_t>(list->size(), 1, 32));
    // The test for an empty list is needed because all_of is true for an empty range, which would
    // mark a space without names as all None.
    s.all_none = !list->empty() &&
                 std::all_of(list->begin(), list->end(), [](const Object& o) { return o.is_name("None"); });
  }
  s.alternate = alternate_or_gray(items);
  KX_TRY_ASSIGN(Function tint, Function::load(doc_, items.size() > 3 ? items[3] : Object()));
  s.tint_transform = std::make_shared<const Function>(std::move(tint));
  return ColorSpace(std::move(s));
}

// A base is optional. One that fails to parse is dropped without an error, leaving the same result
// as a Pattern array without a base.
ColorSpace Parser::pattern(const Array& items) const {
  PatternSpace s;
  if (items.size() >= 2) {
    Result<ColorSpace> base = nested(items[1]);
    if (base.ok()) s.base = std::make_shared<const ColorSpace>(std::move(base).value());
  }
  return ColorSpace(std::move(s));
}

}  // namespace

Result<ColorSpace> ColorSpace::parse(const Document& doc, const Object& object, const ColorSpaceLookup& lookup,
                                     uint32_t depth) {
  return Parser(doc, lookup, depth).parse(object);
}

// Keeps a background only if it has one value for each component of the space, so whoever receives
// it can convert it without checking the length again.
std::optional<std::vector<float>> shading_background(std::optional<std::vector<float>> values,
                                                     const ColorSpace& space) {
  if (!values || values->size() != space.component_count()) return std::nullopt;
  return values;
}

// The number of values a colour in this space takes. Parser::indexed also uses it as the number of
// bytes in a table entry, so a wrong count here would shift each palette entry after the first.
uint32_t ColorSpace::component_count() const {
  switch (family()) {
    case ColorFamily::DeviceRGB:
    case ColorFamily::CalRGB:
    case ColorFamily::Lab: return 3;
    case ColorFamily::DeviceCMYK: return 4;
    case ColorFamily::DeviceN: return std::get<DeviceNSpace>(v_).n;
    // Everything left takes a single value, such as a gray level, a Separation tint or an index
    // into a palette.
    default: return 1;
  }
}

}  // namespace kx
