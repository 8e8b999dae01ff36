#include "kx/edit/image_rewrite.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "kx/core/page_ops.h"
#include "kx/edit/image_pass_progress.h"
#include "kx/edit/image_shrink.h"
#include "kx/edit/page_images.h"
#include "kx/render/colour_space.h"
#include "kx/render/image_stream.h"
#include "kx/writer/jpeg_pixmap.h"

namespace kx {

namespace {

// JPEG and JPEG 2000 images of more pixels than this are decoded at the
// reduced size nearest above the target (a JPEG at 1/2, 1/4 or 1/8, JPEG
// 2000 at a lower resolution level), as a render at that scale does, and
// only then shrunk: their full-size samples are never held. Smaller ones
// are decoded whole, so that they shrink exactly by the box filter.
constexpr uint64_t kWholeDecodePixels = uint64_t{4} << 20;

Object name_object(std::string_view name) { return Object::from_name(Name::intern(name)); }

Object resolved_entry(const Document& doc, const Dict& dict, std::string_view key) {
  const Object* value = dict.get(key);
  if (!value) return Object();
  Result<Object> resolved = doc.resolve(*value);
  return resolved.ok() ? std::move(resolved).value() : Object();
}

// Width or Height for measuring: an integer or a finite real, else 0.
double side_value(const Document& doc, const Dict& dict, std::string_view key) {
  const std::optional<double> v = resolved_entry(doc, dict, key).as_number();
  return v && std::isfinite(*v) ? *v : 0;
}

// The largest resolution each indirect image is drawn at on any page.
std::map<ObjRef, float> measure_images(const Document& doc) {
  std::map<ObjRef, float> sharpest;
  const uint64_t pages = doc.page_count();
  for (uint64_t i = 0; i < pages; ++i) {
    Result<std::vector<ImagePlacement>> placements = image_placements(doc, i);
    if (!placements.ok()) continue;
    for (const ImagePlacement& p : *placements) {
      const Stream* image = p.image.as_stream();
      if (!p.indirect || !image) continue;
      const double sx = std::hypot(double{p.matrix.a}, double{p.matrix.b});
      const double sy = std::hypot(double{p.matrix.c}, double{p.matrix.d});
      if (!(sx > 0.01 && sy > 0.01)) continue;
      const double horizontal = side_value(doc, image->dict, "Width") / (sx / 72);
      const double vertical = side_value(doc, image->dict, "Height") / (sy / 72);
      const float r = static_cast<float>(std::isnan(vertical) ? horizontal : std::max(horizontal, vertical));
      if (!std::isfinite(r)) continue;
      auto [it, added] = sharpest.emplace(p.ref, r);
      if (!added) it->second = std::max(it->second, r);
    }
  }
  return sharpest;
}

bool holds(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The 8-bit samples of an image in its own colour space, masks not applied.
struct BaseImage {
  std::vector<uint8_t> samples;
  // The samples' size: the image's own, or less when decoded reduced.
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t components = 0;
  // Set when the data says what its colour is and the dictionary does not.
  std::optional<std::string_view> device_space;
  // One byte a pixel, when the image carries transparency of its own that
  // the new image must hold as a soft mask.
  std::optional<std::vector<uint8_t>> alpha;
};

// Component values at 1..8 bits, unpacked to one byte each, unscaled.
std::vector<uint8_t> unpack_samples(Bytes data, uint64_t values_per_row, uint32_t height, uint32_t bits) {
  const uint64_t row_bytes = (values_per_row * bits + 7) / 8;
  std::vector<uint8_t> out(values_per_row * height);
  const uint32_t mask = (1u << bits) - 1;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = data.data() + y * row_bytes;
    uint8_t* dst = out.data() + y * values_per_row;
    for (uint64_t i = 0; i < values_per_row; ++i) {
      const uint64_t bit = i * bits;
      dst[i] = static_cast<uint8_t>((row[bit / 8] >> (8 - bits - bit % 8)) & mask);
    }
  }
  return out;
}

// Alpha from a colour-key Mask: 0 where every component lies in its range.
// None when the array does not hold two numbers per component.
std::optional<std::vector<uint8_t>> colour_key_alpha(const Document& doc, const Array& key,
                                                     const std::vector<uint8_t>& values, uint64_t pixels,
                                                     uint32_t components) {
  if (key.size() != 2 * uint64_t{components}) return std::nullopt;
  std::vector<std::pair<int64_t, int64_t>> ranges;
  for (uint32_t c = 0; c < components; ++c) {
    Result<Object> lo = doc.resolve(key[2 * c]);
    Result<Object> hi = doc.resolve(key[2 * c + 1]);
    if (!lo.ok() || !hi.ok()) return std::nullopt;
    const std::optional<int64_t> l = lo->to_integer();
    const std::optional<int64_t> h = hi->to_integer();
    if (!l || !h) return std::nullopt;
    ranges.emplace_back(*l, *h);
  }
  std::vector<uint8_t> alpha(pixels, 255);
  for (uint64_t p = 0; p < pixels; ++p) {
    const uint8_t* px = values.data() + p * components;
    bool keyed = true;
    for (uint32_t c = 0; c < components && keyed; ++c) keyed = px[c] >= ranges[c].first && px[c] <= ranges[c].second;
    if (keyed) alpha[p] = 0;
  }
  return alpha;
}

bool has_transparency(const std::optional<std::vector<uint8_t>>& alpha) {
  return alpha && std::any_of(alpha->begin(), alpha->end(), [](uint8_t a) { return a < 255; });
}

std::optional<std::string_view> device_space_of(ColourOverride colour) {
  switch (colour) {
    case ColourOverride::Gray: return "DeviceGray";
    case ColourOverride::Rgb: return "DeviceRGB";
    case ColourOverride::Cmyk: return "DeviceCMYK";
    case ColourOverride::None: break;
  }
  return std::nullopt;
}

// Whether a decode asked for `level` halvings gave the whole image at
// w x h halved k times, for some k up to level.
bool whole_image_at(uint32_t width, uint32_t height, uint32_t w, uint32_t h, uint32_t level) {
  for (uint32_t k = 0; k <= level && k < 32; ++k) {
    const uint64_t round = (uint64_t{1} << k) - 1;
    if (width == (w + round) >> k && height == (h + round) >> k) return true;
  }
  return false;
}

// Decodes the image's samples, at `level` (the DCT scale exponent or the
// JPX resolution reduction, 0 for full size) and under the pass's hold;
// none for an image this pass leaves alone.
std::optional<BaseImage> decode_base(const Document& doc, const Stream& stream, bool jpx, uint32_t level,
                                     RenderMonitor& hold) {
  const Dict& dict = stream.dict;
  const std::optional<int64_t> width = dict_int(doc, dict, {"Width"});
  const std::optional<int64_t> height = dict_int(doc, dict, {"Height"});
  if (!width || !height || *width < 1 || *height < 1 || *width > UINT32_MAX || *height > UINT32_MAX) {
    return std::nullopt;
  }
  // Components from the colour space; a JPX image may leave it to its data.
  uint64_t components = 0;
  const Object* space = dict.get("ColorSpace");
  if (space && !resolved_entry(doc, dict, "ColorSpace").is_null()) {
    Result<ColorSpace> parsed = ColorSpace::parse(doc, *space, nullptr);
    if (!parsed.ok()) return std::nullopt;
    if (parsed->family() == ColorFamily::Indexed || parsed->family() == ColorFamily::Pattern) return std::nullopt;
    components = parsed->component_count();
  } else if (!jpx) {
    return std::nullopt;
  }
  // Only depths that widen to 8 bits exactly (v x 255 / (2^b - 1) is whole,
  // so Decode keeps its meaning); 16-bit samples would lose precision.
  uint32_t bits = 8;
  if (!jpx) {
    const std::optional<int64_t> declared = dict_int(doc, dict, {"BitsPerComponent"});
    if (!declared || (*declared != 2 && *declared != 4 && *declared != 8)) return std::nullopt;
    bits = static_cast<uint32_t>(*declared);
  }
  const bool smask_in_data = jpx && dict_int(doc, dict, {"SMaskInData"}).value_or(0) != 0;
  const uint32_t w = static_cast<uint32_t>(*width);
  const uint32_t h = static_cast<uint32_t>(*height);
  Result<ImageSamples> decoded =
      decode_image_samples(doc, stream, w, h, components, bits, smask_in_data, level, doc.limits(), &hold);
  if (!decoded.ok()) return std::nullopt;
  ImageSamples& s = *decoded;
  if (s.converted || !whole_image_at(s.width, s.height, w, h, level) || s.bits != bits || s.components < 1 ||
      s.components > 32) {
    return std::nullopt;
  }
  BaseImage base;
  if (s.colour != ColourOverride::None) {
    // The data's own colour stands only where the dictionary names none.
    if (components != 0) return std::nullopt;
    base.device_space = device_space_of(s.colour);
    if (!base.device_space) return std::nullopt;
  } else if (components == 0 || s.components != components) {
    return std::nullopt;
  }
  base.width = s.width;
  base.height = s.height;
  base.components = static_cast<uint32_t>(s.components);
  const uint64_t values_per_row = uint64_t{s.width} * base.components;
  const uint64_t needed = (values_per_row * bits + 7) / 8 * s.height;
  if (s.data.span().size() < needed) return std::nullopt;
  if (bits == 8) {
    base.samples.assign(s.data.span().begin(), s.data.span().begin() + static_cast<ptrdiff_t>(needed));
  } else {
    base.samples = unpack_samples(s.data.span(), values_per_row, s.height, bits);
  }
  const uint64_t pixels = uint64_t{s.width} * s.height;
  // A soft mask of the image's own wins over both of these.
  if (!dict.get("SMask")) {
    const Object mask = resolved_entry(doc, dict, "Mask");
    if (const Array* key = mask.as_array()) {
      base.alpha = colour_key_alpha(doc, *key, base.samples, pixels, base.components);
    } else if (s.alpha && s.alpha->size() >= pixels) {
      s.alpha->resize(pixels);
      base.alpha = std::move(s.alpha);
    }
  }
  if (bits != 8) {
    const uint8_t scale = static_cast<uint8_t>(255 / ((1u << bits) - 1));
    for (uint8_t& v : base.samples) v = static_cast<uint8_t>(v * scale);
  }
  return base;
}

Dict image_dict_base(uint32_t width, uint32_t height, Object space) {
  Dict dict;
  dict.set("Type", name_object("XObject"));
  dict.set("Subtype", name_object("Image"));
  dict.set("Width", Object::from_int(width));
  dict.set("Height", Object::from_int(height));
  dict.set("ColorSpace", std::move(space));
  dict.set("BitsPerComponent", Object::from_int(8));
  return dict;
}

// The new dictionary without Filter and Length: the image's own colour
// space and Decode (JPX data ignores Decode, so it is not carried over),
// then the entries that keep their meaning at any size.
Dict rewritten_dict(const Document& doc, const Dict& old, const BaseImage& base, uint32_t width, uint32_t height,
                    bool jpx) {
  Object space = base.device_space ? name_object(*base.device_space) : *old.get("ColorSpace");
  Dict dict = image_dict_base(width, height, std::move(space));
  if (!jpx) {
    if (const Object* decode = old.get("Decode")) dict.set("Decode", *decode);
  }
  for (std::string_view key : {"Interpolate", "Intent", "SMask", "OC", "Metadata", "Name"}) {
    if (const Object* value = old.get(key)) dict.set(key, *value);
  }
  if (const Object* mask = old.get("Mask")) {
    if (!resolved_entry(doc, old, "Mask").as_array()) dict.set("Mask", *mask);
  }
  return dict;
}

Result<Object> encode_image(Dict dict, const std::vector<uint8_t>& samples, uint32_t width, uint32_t height,
                            uint32_t components, bool jpeg, int quality) {
  if (!jpeg) return Object::new_stream(std::move(dict), samples, true);
  const ColorKind kind = components == 1 ? ColorKind::gray() : ColorKind::rgb();
  KX_TRY_ASSIGN(Pixmap pixmap, Pixmap::from_data(std::vector<uint8_t>(samples), width, height, kind, false));
  KX_TRY_ASSIGN(std::vector<uint8_t> encoded, encode_pixmap_jpeg(pixmap, quality));
  dict.set("Filter", name_object("DCTDecode"));
  dict.set("Length", Object::from_int(static_cast<int64_t>(encoded.size())));
  return Object::from_stream(Stream{std::move(dict), SharedBytes::adopt(std::move(encoded))});
}

size_t stored_size(const Object& object) {
  const Stream* stream = object.as_stream();
  return stream ? stream->data.size() : 0;
}

// The level an image is decoded at for a reduction by `factor`: the most
// halvings that do not go below the target (at most 3 for a JPEG, whose
// smallest scale is 1/8); 0, the full size, for images of few pixels and
// for those whose exact samples matter: a colour key compares them, and
// JPEG 2000 opacity is shrunk under its own weights.
uint32_t decode_level(const Document& doc, const Dict& dict, bool jpx, bool dct, uint32_t factor) {
  if (!jpx && !dct) return 0;
  const double pixels = side_value(doc, dict, "Width") * side_value(doc, dict, "Height");
  if (!(pixels > double{kWholeDecodePixels})) return 0;
  if (resolved_entry(doc, dict, "Mask").as_array()) return 0;
  if (jpx && dict_int(doc, dict, {"SMaskInData"}).value_or(0) != 0) return 0;
  uint32_t level = 0;
  while (level < 30 && (uint64_t{2} << level) <= factor) ++level;
  return dct ? std::min<uint32_t>(level, 3) : level;
}

// One image to reduce: by the whole factor, then to `scale` of its full
// sides (the target over its sharpest resolution) where the factor leaves
// it sharper than the target.
struct Candidate {
  ObjRef ref;
  uint32_t factor = 0;
  double scale = 1;
};

// The side at the target: the largest whole number of pixels that does not
// draw sharper than it.
uint32_t side_at_target(uint32_t full, double scale) {
  return std::max<uint32_t>(1, static_cast<uint32_t>(std::floor(full * scale + 1e-9)));
}

// One candidate; true when the image was replaced. Every store happens
// inside a nested operation so that a failure part way leaves nothing.
bool rewrite_one(const Document& doc, const Candidate& candidate, int quality, RenderMonitor& hold) {
  const ObjRef ref = candidate.ref;
  const uint32_t factor = candidate.factor;
  Result<Object> object = doc.object(ref.num);
  if (!object.ok()) return false;
  const Stream* stream = object->as_stream();
  if (!stream) return false;
  const Dict& dict = stream->dict;
  if (resolved_entry(doc, dict, "ImageMask").as_bool().value_or(false)) return false;
  if (dict_int(doc, dict, {"BitsPerComponent"}) == 1) return false;
  const std::vector<std::string> filters = image_filter_names(doc, dict);
  if (holds(filters, "CCITTFaxDecode") || holds(filters, "JBIG2Decode")) return false;
  const Object space = resolved_entry(doc, dict, "ColorSpace");
  if (const Array* items = space.as_array()) {
    if (!items->empty() && items->front().as_name() == "Indexed") return false;
  }
  const bool jpx = holds(filters, "JPXDecode");
  const uint32_t level = decode_level(doc, dict, jpx, holds(filters, "DCTDecode"), factor);
  std::optional<BaseImage> base = decode_base(doc, *stream, jpx, level, hold);
  if (!base) return false;
  // decode_base has checked these against the samples' size.
  const auto full_width = static_cast<uint32_t>(*dict_int(doc, dict, {"Width"}));
  const auto full_height = static_cast<uint32_t>(*dict_int(doc, dict, {"Height"}));
  const bool reduced = base->width != full_width || base->height != full_height;
  if (reduced && base->alpha) return false;

  uint32_t width = shrunk_side(full_width, factor);
  uint32_t height = shrunk_side(full_height, factor);
  std::optional<Object> soft_mask;
  std::vector<uint8_t> samples;
  std::vector<uint8_t> alpha;
  const bool transparent = has_transparency(base->alpha);
  if (transparent) {
    samples = shrink_samples_under_alpha(base->samples, *base->alpha, base->width, base->height, base->components,
                                         factor);
    alpha = shrink_samples(*base->alpha, base->width, base->height, 1, factor);
  } else if (reduced) {
    samples = shrink_reduced_samples(base->samples, base->width, base->height, base->components, full_width,
                                     full_height, factor);
  } else {
    samples = shrink_samples(base->samples, base->width, base->height, base->components, factor);
  }
  const uint32_t exact_width = std::min(width, side_at_target(full_width, candidate.scale));
  const uint32_t exact_height = std::min(height, side_at_target(full_height, candidate.scale));
  if (exact_width < width || exact_height < height) {
    samples = resample_samples(samples, width, height, base->components, exact_width, exact_height);
    if (transparent) alpha = resample_samples(alpha, width, height, 1, exact_width, exact_height);
    width = exact_width;
    height = exact_height;
  }
  if (transparent)
    soft_mask = Object::new_stream(image_dict_base(width, height, name_object("DeviceGray")), alpha, true);
  // The decoded samples are no longer needed while the new image is encoded.
  base->samples = std::vector<uint8_t>();
  // libjpeg-turbo writes gray or RGB; other counts keep every component with Flate.
  const bool jpeg = (jpx || holds(filters, "DCTDecode")) && (base->components == 1 || base->components == 3);
  Result<Object> image = encode_image(rewritten_dict(doc, dict, *base, width, height, jpx), samples, width, height,
                                      base->components, jpeg, quality);
  if (!image.ok()) return false;
  const size_t added = stored_size(*image) + (soft_mask ? stored_size(*soft_mask) : 0);
  if (added >= stream->data.size()) return false;

  EditOpScope op(doc, kRewriteImagesLabel);
  Object replacement = std::move(image).value();
  if (soft_mask) {
    Result<ObjRef> mask_ref = doc.add_object(std::move(*soft_mask));
    if (!mask_ref.ok()) return false;
    const Stream* made = replacement.as_stream();
    Dict with_mask = made->dict;
    with_mask.set("SMask", Object::from_ref(*mask_ref));
    replacement = Object::from_stream(made->with_dict(std::move(with_mask)));
  }
  if (!doc.set_object(ref.num, ref.gen, std::move(replacement)).ok()) return false;
  op.commit();
  return true;
}

}  // namespace

std::vector<std::string> image_filter_names(const Document& doc, const Dict& dict) {
  std::vector<std::string> names;
  const Object filter = resolved_entry(doc, dict, "Filter");
  if (const std::optional<std::string_view> name = filter.as_name()) {
    names.emplace_back(*name);
  } else if (const Array* items = filter.as_array()) {
    for (const Object& item : *items) {
      if (const std::optional<std::string_view> name = item.as_name()) names.emplace_back(*name);
    }
  }
  return names;
}

uint32_t image_reduction_factor(float resolution, uint32_t target) {
  const double ratio = std::floor(double{resolution} / target);
  const uint32_t factor =
      ratio <= 0 ? 0 : ratio >= double{UINT32_MAX} ? UINT32_MAX : static_cast<uint32_t>(ratio);
  if (factor >= 2) return factor;
  return double{resolution} > 1.5 * target ? 2 : 0;
}

Result<uint64_t> rewrite_images(const Document& doc, uint32_t dpi, int quality) {
  return rewrite_images(doc, dpi, quality, ImagePassProgress());
}

Result<uint64_t> rewrite_images(const Document& doc, uint32_t dpi, int quality, const ImagePassProgress& progress) {
  if (dpi == 0) return Error::invalid_argument("dpi must be positive");
  quality = std::clamp(quality, 1, 100);
  std::vector<Candidate> candidates;
  for (const auto& [ref, resolution] : measure_images(doc)) {
    const uint32_t factor = image_reduction_factor(resolution, dpi);
    if (factor != 0) candidates.push_back({ref, factor, static_cast<double>(dpi) / resolution});
  }
  uint64_t rewritten = 0;
  ImagePassHold hold(progress, candidates.size());
  EditOpScope op(doc, kRewriteImagesLabel);
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (!hold.tell(i)) return Error::other(std::string(kRewriteImagesStopped));
    if (rewrite_one(doc, candidates[i], quality, hold)) ++rewritten;
  }
  if (!hold.tell(candidates.size())) return Error::other(std::string(kRewriteImagesStopped));
  op.commit();
  return rewritten;
}

}  // namespace kx
