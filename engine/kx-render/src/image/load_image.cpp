/*
 * Turns an image stream and its dictionary into pixels ready to draw, reduced towards the target
 * size tw x th. Stencil masks take a short path of their own; other images are fed row by row or
 * decoded whole, and both routes fill one ImageSamples. After that the order is fixed: settle
 * colour space and component count, pad short data, reduce late, find a mask, map to gray or RGB,
 * combine. The result keeps the declared size and the kind of reduction, from which a later check
 * tells whether the same pixels serve another target size.
 */
#include "kx/render/load_image.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "kx/core/document.h"
#include "kx/render/box_weights.h"
#include "kx/render/decoded_image.h"
#include "kx/render/image_masks.h"
#include "kx/render/image_rows.h"
#include "kx/render/image_stream.h"
#include "kx/render/row_reducer.h"

namespace kx {

namespace {

constexpr int64_t kMaxSide = 16777216;
constexpr uint64_t kWholeDecodeRaw = 0x7FFFFF;
// Caps both the samples of a whole decode and the bytes of an RGBA result. 16384 x 16384 RGBA
// pixels reach it exactly and still pass.
constexpr uint64_t kWholeDecodeSamples = uint64_t{1} << 30;
constexpr uint64_t kShortCheckFloor = 0x1000000;

bool dict_true(const Document& doc, const Dict& dict, std::initializer_list<std::string_view> keys) {
  const Object* value = dict.get_first(keys);
  if (!value) return false;
  auto resolved = doc.resolve(*value);
  return resolved.ok() && resolved->as_bool().value_or(false);
}

// The key's value resolved; null when absent or unresolvable.
Object resolved_entry(const Document& doc, const Dict& dict, std::string_view key) {
  const Object* value = dict.get(key);
  if (!value) return Object();
  auto resolved = doc.resolve(*value);
  return resolved.ok() ? *resolved : Object();
}

std::string size_text(uint64_t w, uint64_t h) { return std::to_string(w) + "x" + std::to_string(h); }

// Held at UINT64_MAX because a wrapped product could come out small and pass the size checks that
// follow.
uint64_t saturating_mul(uint64_t a, uint64_t b) {
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  return p > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(p);
}

ColorSpace device_space_for(uint64_t components) {
  if (components == 1) return ColorSpace(DeviceGraySpace{});
  if (components == 4) return ColorSpace(DeviceCmykSpace{});
  return ColorSpace(DeviceRgbSpace{});
}

bool usable_bits(uint32_t bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16; }

// The samples as a buffer of their own, at least `size` bytes (zeros added).
Result<DecodedBytes> padded(DecodedBytes data, uint64_t size) {
  KX_TRY_ASSIGN(std::vector<uint8_t> owned, std::move(data).take_owned());
  if (owned.size() < size) {
    KX_TRY(alloc_image_buffer(size));  // the size rules of image buffers
    owned.resize(static_cast<size_t>(size), 0);
  }
  return DecodedBytes(std::move(owned));
}

struct FoundMask {
  std::vector<uint8_t> coverage;
  uint32_t width = 0;
  uint32_t height = 0;
  std::optional<std::vector<float>> matte;
};

// The result's width and height are the declared ones even when the mask comes back reduced:
// decoded_image_fits divides them by the bitmap's size to learn the reduction.
Result<LoadedImage> stencil_image(const Document& doc, const Stream& stream, uint32_t w, uint32_t h,
                                  const std::optional<std::vector<float>>& decode, bool interpolate, float tw,
                                  float th, const Limits& limits, RenderMonitor* monitor) {
  // A Decode of [1 0] inverts the samples; [0 1], a missing array or one with fewer than two
  // numbers does not.
  const bool inverted = decode && decode->size() >= 2 && (*decode)[0] > (*decode)[1];
  KX_TRY_ASSIGN(ReducedSamples mask, decode_stencil_bits(doc, stream, w, h, inverted, tw, th, limits, monitor));
  const ImageKind kind = mask.packed_bits ? ImageKind::MaskBits : ImageKind::Mask;
  DecodedImagePtr image = DecodedImage::create(mask.width, mask.height, kind, std::move(mask.bytes));
  if (!image) return Error::syntax("image mask data too short");
  LoadedImage out;
  out.width = w;
  out.height = h;
  out.full_size = uint64_t{w} * h;
  out.image = std::move(image);
  out.reduction = ReductionKind::Plain;
  out.stencil = true;
  out.interpolate = interpolate;
  return out;
}

// `mask` brought down to w x h with area weights, in place; false (the mask
// untouched) for an empty size or bytes too few for the mask's size.
bool reduce_mask_to(FoundMask& mask, uint32_t w, uint32_t h) {
  // These tests come before coverage is moved away below, so a false return can promise an intact
  // mask.
  if (w == 0 || h == 0 || mask.coverage.size() < uint64_t{mask.width} * mask.height) return false;
  const std::vector<BoxWeights> columns = box_weights(mask.width, w, 0, double(mask.width) / w);
  const std::vector<BoxWeights> rows = box_weights(mask.height, h, 0, double(mask.height) / h);
  const DecodedImagePtr source = DecodedImage::create(mask.width, mask.height, ImageKind::Mask, std::move(mask.coverage));
  const DecodedImagePtr reduced = DecodedImage::resampled(source, ResampleKey{}, columns, rows);
  mask.coverage.assign(reduced->data(), reduced->data() + reduced->byte_size());
  mask.width = w;
  mask.height = h;
  return true;
}

}  // namespace

// Succeeds with an empty optional only when `encoded` was given and the image is a stencil, is
// small enough to decode whole without reduction, or cannot be read by rows at a usable depth.
// That is not an error: nothing was decoded. Without `encoded`, success means an image is present.
Result<std::optional<LoadedImage>> load_image(const Document& doc, const Stream& stream,
                                              std::optional<Bytes> encoded, const ColorSpaceLookup& lookup,
                                              const Limits& limits, float tw, float th, RenderMonitor* monitor,
                                              EvalBudget* budget) {
  const Dict& dict = stream.dict;
  int64_t w = dict_int(doc, dict, {"Width", "W"}).value_or(0);
  int64_t h = dict_int(doc, dict, {"Height", "H"}).value_or(0);
  const auto bad_side = [](int64_t v) { return v < 1 || v > kMaxSide; };
  // One bad side is enough to replace both with the codestream's; if that fails, the old values
  // stay and the check below reports them.
  if ((bad_side(w) || bad_side(h)) && filter_is(doc, dict, "JPXDecode")) {
    // A JPX image may leave its size to the codestream.
    auto decoded = doc.decode_stream_shared(stream);
    if (decoded.ok()) {
      if (auto size = jpx_image_size(decoded->data.span())) {
        w = size->first;
        h = size->second;
      }
    }
  }
  if (bad_side(w) || bad_side(h)) return Error::syntax("bad image size " + std::to_string(w) + "x" + std::to_string(h));
  const auto width = static_cast<uint32_t>(w), height = static_cast<uint32_t>(h);
  KX_TRY(limits.check_pixels(width, height));

  const bool image_mask = dict_true(doc, dict, {"ImageMask", "IM"});
  if (encoded && image_mask) return std::optional<LoadedImage>();
  const bool interpolate = dict_true(doc, dict, {"Interpolate", "I"});
  const std::optional<std::vector<float>> decode = read_number_array(doc, dict, {"Decode", "D"});
  const bool smask_in_data = dict_int(doc, dict, {"SMaskInData"}).value_or(0) != 0;

  if (image_mask) {
    KX_TRY_ASSIGN(LoadedImage out, stencil_image(doc, stream, width, height, decode, interpolate, tw, th, limits, monitor));
    return std::optional<LoadedImage>(std::move(out));
  }

  // Colour space, depth and sizes.
  std::optional<ColorSpace> space;
  if (const Object* cs = dict.get_first({"ColorSpace", "CS"})) {
    KX_TRY_ASSIGN(ColorSpace parsed, ColorSpace::parse(doc, *cs, lookup));
    space = std::move(parsed);
  }
  uint32_t bits = 8;
  if (auto b = dict_int(doc, dict, {"BitsPerComponent", "BPC"})) {
    // 0 is read as 1, and a negative value or one above 16 as 16. A depth such as 12 passes here
    // but bars the row reader, and ends in an error later unless the decoder reports another
    // depth.
    bits = *b == 0 ? 1 : (*b < 0 || *b > 16 ? 16 : static_cast<uint32_t>(*b));
  }
  uint64_t components = space ? space->component_count() : 3;
  const Object mask_entry = resolved_entry(doc, dict, "Mask");
  const bool colour_key = mask_entry.is_array();
  const bool indexed = space && space->family() == ColorFamily::Indexed;
  const uint64_t row_bytes = packed_row_bytes(width, components, bits);
  const uint64_t raw_size = saturating_mul(row_bytes, height);
  // An Indexed image counts 3 per pixel because its indices end up as RGB: 1000 x 1000 gives
  // 3000000.
  const uint64_t full_size = saturating_mul(uint64_t{width} * height, indexed ? 3 : components);
  // A colour key is compared with the samples as stored, and averaged samples would no longer
  // match it, so reduction stays off for such images here and below.
  const ReductionFactors factors = colour_key ? ReductionFactors{} : reduction_factors(tw, th, width, height, full_size);

  ReductionKind reduction = ReductionKind::Plain;
  std::optional<ImageSamples> streamed;
  if (raw_size <= kWholeDecodeRaw && factors.none()) {
    if (encoded) return std::optional<LoadedImage>();
  } else {
    auto reader = ImageStreamReader::open(doc, stream, encoded ? *encoded : stream.data.span());
    if (encoded && (!reader || !usable_bits(bits))) return std::optional<LoadedImage>();
    if (reader && usable_bits(bits)) {
      if (!space) space = device_space_for(components);
      ImageSamples s;
      // Averages the palette's colours, not the indices. The result is 8-bit RGB, so the Rgb
      // override must be set: it moves the space from Indexed to DeviceRGB further down.
      if (indexed && !factors.none() && components == 1 && bits <= 8) {
        const IndexedSpace* ix = space->as<IndexedSpace>();
        KX_TRY_ASSIGN(RowReducer reducer,
                      RowReducer::create_indexed(width, height, bits, factors.fx, factors.fy,
                                                 build_decode_tables(*space, 1, bits, decode),
                                                 std::make_shared<const std::vector<uint8_t>>(ix->palette)));
        KX_TRY_ASSIGN(ReducedSamples r, RowReducer::feed_stream(*reader, row_bytes, reducer, monitor));
        s.data = DecodedBytes(std::move(r.bytes));
        s.width = r.width;
        s.height = r.height;
        s.components = 3;
        s.bits = 8;
        s.colour = ColourOverride::Rgb;
        s.converted = true;
      } else if (factors.none() && (indexed || colour_key || bits != 16)) {
        // Nothing is to be reduced, so the rows are kept as stored. Indexed and colour-keyed
        // images need their exact values; other 16-bit images go to the reducer below, which
        // leaves 8 bits a sample.
        KX_TRY_ASSIGN(std::vector<uint8_t> raw, read_image_data(*reader, raw_size, monitor));
        s.data = DecodedBytes(std::move(raw));
        s.width = width;
        s.height = height;
        s.components = components;
        s.bits = bits;
      } else {
        // Indices cannot be averaged: the mean of 2 and 4 is 3, an entry that may resemble neither
        // colour, hence FirstSample. Decode goes into the tables, so `converted` must be set to
        // keep it from being applied again.
        KX_TRY_ASSIGN(RowReducer reducer,
                      RowReducer::create(width, height, static_cast<uint32_t>(components), bits, factors.fx,
                                         factors.fy, build_decode_tables(*space, components, bits, decode),
                                         indexed ? RowReducer::Mode::FirstSample : RowReducer::Mode::Averaging));
        KX_TRY_ASSIGN(ReducedSamples r, RowReducer::feed_stream(*reader, row_bytes, reducer, monitor));
        s.data = DecodedBytes(std::move(r.bytes));
        s.width = r.width;
        s.height = r.height;
        s.components = components;
        s.bits = 8;
        s.converted = true;
      }
      streamed = std::move(s);
    }
  }

  if (!streamed) {
    const bool jpx = filter_is(doc, dict, "JPXDecode");
    uint32_t level = 0;
    if (jpx && !colour_key) {
      const uint32_t f = jpx_reduction_factor(tw, th, width, height, full_size);
      // bit_width(f) - 1 is the exponent of the factor: f = 8 gives level 3. Level 5, a 32nd of
      // each side, is the cap.
      level = std::min<uint32_t>(static_cast<uint32_t>(std::bit_width(f) - 1), 5);
      reduction = ReductionKind::JpxReduced;
    }
    // The ceiling is meant for full-size decodes, so a JPX image with a reduced level may exceed
    // it. The DCT level is worked out after this test and does not lift it.
    const uint64_t samples = saturating_mul(uint64_t{width} * height, std::max<uint64_t>(components, 1));
    if (samples > kWholeDecodeSamples && !(jpx && level > 0))
      return Error::limit("image " + size_text(width, height) + " too large to decode");
    if (!jpx && !colour_key && filter_is(doc, dict, "DCTDecode")) {
      level = dct_scale_exponent(tw, th, width, height, saturating_mul(uint64_t{width} * height, components));
      reduction = ReductionKind::DctScaled;
    }
    KX_TRY_ASSIGN(ImageSamples s, decode_image_samples(doc, stream, width, height, components, bits, smask_in_data,
                                                       level, limits, monitor));
    streamed = std::move(s);
  }
  ImageSamples& s = *streamed;

  // What the codec says about the colour wins, except over an Indexed space of one component.
  if (s.colour != ColourOverride::None && !(indexed && s.components == 1)) {
    switch (s.colour) {
      case ColourOverride::Gray: space = ColorSpace(DeviceGraySpace{}); break;
      case ColourOverride::Rgb: space = ColorSpace(DeviceRgbSpace{}); break;
      case ColourOverride::Cmyk: space = ColorSpace(DeviceCmykSpace{}); break;
      default: break;
    }
  }
  if (!space) space = device_space_for(s.components);
  if (space->family() == ColorFamily::Pattern) return Error::syntax("image with Pattern colour space");
  if (!usable_bits(s.bits)) return Error::syntax("bad BitsPerComponent " + std::to_string(s.bits));
  const uint64_t space_components = space->component_count();
  // Converted samples have a fixed layout, so a mismatch is an error. Raw ones are reread with the
  // colour space's count, and the length check below pads what is then short.
  if (s.components != space_components) {
    if (s.converted) return Error::syntax("image components do not match its colour space");
    s.components = space_components;
  }
  components = s.components;
  const bool is_indexed = space->family() == ColorFamily::Indexed;

  // Short data: zeros stand in, unless far too little came for a large image.
  const uint64_t expected = saturating_mul(packed_row_bytes(s.width, components, s.bits), s.height);
  // With 32 MiB expected, less than 2 MiB is refused and anything from there up is filled with
  // zeros. With 16 MiB or less expected, even empty data is padded.
  if (s.data.size() < expected) {
    if (expected > kShortCheckFloor && s.data.size() < expected / 16)
      return Error::syntax("image data far shorter than its size");
    KX_TRY_ASSIGN(s.data, padded(std::move(s.data), expected));
  }

  // Late reduction of what a codec decoded at full size.
  if (!s.converted && !colour_key) {
    // Measured on the size the codec delivered, not the declared one, so that a reduction the
    // codec already made is not repeated.
    const ReductionFactors late =
        reduction_factors(tw, th, s.width, s.height, saturating_mul(uint64_t{s.width} * s.height, components));
    if (!late.none()) {
      KX_TRY_ASSIGN(RowReducer reducer,
                    RowReducer::create(s.width, s.height, static_cast<uint32_t>(components), s.bits, late.fx,
                                       late.fy, build_decode_tables(*space, components, s.bits, decode),
                                       is_indexed ? RowReducer::Mode::FirstSample : RowReducer::Mode::Averaging));
      const uint64_t rb = packed_row_bytes(s.width, components, s.bits);
      const Bytes data = s.data.span();
      for (uint64_t y = 0; y < s.height; ++y) {
        const uint64_t begin = y * rb;
        reducer.push_row(begin < data.size() ? data.subspan(begin, std::min<uint64_t>(rb, data.size() - begin))
                                             : Bytes());
      }
      if (s.alpha) {
        // Alpha must shrink by the same factors to stay aligned with the colours; when that fails,
        // the image goes on without it.
        auto reduced_alpha = reduce_mask_buffer(*s.alpha, s.width, s.height, late);
        if (reduced_alpha && reduced_alpha->ok()) {
          s.alpha = std::move(reduced_alpha->value().bytes);
        } else {
          s.alpha.reset();
        }
      }
      std::tie(s.width, s.height) = reducer.output_size();
      s.data = DecodedBytes(reducer.finish());
      s.bits = 8;
      s.converted = true;
    }
  }
  KX_TRY(limits.check_alloc(saturating_mul(uint64_t{s.width} * s.height, 4)));

  // The mask: the codec's alpha, else /SMask, else /Mask (a stream or a colour key).
  std::optional<FoundMask> mask;
  if (s.alpha && s.alpha->size() >= uint64_t{s.width} * s.height)
    mask = FoundMask{std::move(*s.alpha), s.width, s.height, std::nullopt};
  s.alpha.reset();
  const Object smask = resolved_entry(doc, dict, "SMask");
  // An /SMask that loads replaces the codec's alpha. One that fails leaves it in place, and does
  // not fail the image.
  if (const Stream* ms = smask.as_stream()) {
    auto loaded = load_soft_mask(doc, *ms, false, tw, th, limits, monitor);
    if (loaded.ok()) mask = FoundMask{std::move(loaded->coverage), loaded->width, loaded->height, loaded->matte};
  }
  if (!mask) {
    if (const Stream* ms = mask_entry.as_stream()) {
      auto loaded = load_soft_mask(doc, *ms, true, tw, th, limits, monitor);
      if (loaded.ok()) mask = FoundMask{std::move(loaded->coverage), loaded->width, loaded->height, loaded->matte};
    } else if (const Array* ranges = mask_entry.as_array(); ranges && !s.converted) {
      // A key holds two bounds per component, so RGB needs 6 numbers, and a shorter key is
      // ignored. It is tested against raw sample values, which is why converted samples are
      // excluded.
      const std::vector<int64_t> key = read_int_array(doc, *ranges);
      if (key.size() >= 2 * components)
        mask = FoundMask{color_key_mask(s.data.span(), components, s.width, s.height, s.bits, key), s.width, s.height,
                         std::nullopt};
    }
  }

  // Samples converted above have been through Decode already: a second [1 0] would turn an
  // inverted 255 back into 0.
  const bool default_mapping = !decode || s.converted || decode_is_default(*space, s.bits, *decode);
  LoadedImage out;
  out.width = width;
  out.height = height;
  out.full_size = full_size;
  out.reduction = reduction;
  out.stencil = false;
  out.interpolate = interpolate;

  // Gray and RGB bytes as they are: no copy.
  const uint64_t pixels = uint64_t{s.width} * s.height;
  const ColorFamily family = space->family();
  // The bytes can serve as pixels only at 8 bits, with no Decode left to apply and no mask to
  // combine.
  if (default_mapping && !mask && s.bits == 8 &&
      ((family == ColorFamily::DeviceGray && s.data.size() >= pixels) ||
       (family == ColorFamily::DeviceRGB && s.data.size() >= pixels * 3))) {
    const ImageKind kind = family == ColorFamily::DeviceGray ? ImageKind::Gray : ImageKind::Rgb;
    DecodedImagePtr image;
    if (s.data.is_shared()) {
      image = DecodedImage::create(s.width, s.height, kind, std::move(s.data).take_shared());
    } else {
      KX_TRY_ASSIGN(std::vector<uint8_t> owned, std::move(s.data).take_owned());
      image = DecodedImage::create(s.width, s.height, kind, std::move(owned));
    }
    if (!image) return Error::syntax("image data too short");
    out.image = std::move(image);
    return std::optional<LoadedImage>(std::move(out));
  }

  const DecodeTables tables =
      build_decode_tables(*space, components, s.bits, default_mapping ? std::nullopt : decode);
  KX_TRY_ASSIGN(std::vector<uint8_t> comps,
                apply_decode_tables(s.data.span(), components, s.width, s.height, s.bits, tables));
  // Lets go of the samples before the RGB buffer is allocated, so that this function does not hold
  // both.
  s.data = DecodedBytes();
  // Gray images stay a byte a pixel (spread to RGB when drawn).
  std::vector<uint8_t> rgb;
  uint32_t channels = 3;
  if (family == ColorFamily::DeviceGray) {
    rgb = std::move(comps);
    channels = 1;
  } else if (const auto levels = gray_levels(*space)) {
    for (uint8_t& b : comps) b = (*levels)[b];
    rgb = std::move(comps);
    channels = 1;
  } else if (family == ColorFamily::DeviceRGB) {
    rgb = std::move(comps);
  } else {
    KX_TRY_ASSIGN(rgb, alloc_image_buffer(pixels * 3));
    KX_TRY(convert_rows_to_rgb(*space, comps, s.width, s.height, rgb, budget));
    comps = std::vector<uint8_t>();  // released now; {} would keep the capacity
  }
  if (!mask) {
    out.image = DecodedImage::create(s.width, s.height, channels == 1 ? ImageKind::Gray : ImageKind::Rgb,
                                     std::move(rgb));
    if (!out.image) return Error::syntax("image data too short");
    return std::optional<LoadedImage>(std::move(out));
  }

  // A codec reduced the colours for this draw: a larger mask comes down to
  // them, instead of the colours going back up to the mask's size only for
  // the draw to reduce both again.
  if ((s.width < width || s.height < height) && mask->width >= s.width && mask->height >= s.height &&
      (mask->width > s.width || mask->height > s.height)) {
    // Colours reduced from 4000 x 4000 to 1000 x 1000 bring a 2000 x 2000 mask down to 1000 x
    // 1000. After a false return the mask is unchanged and the common size below settles the
    // difference.
    reduce_mask_to(*mask, s.width, s.height);
  }
  // A larger mask can raise the size above that of the colours, so the limits are checked again
  // for the combined image.
  const auto [cw, ch] = common_image_size({s.width, s.height}, {mask->width, mask->height});
  const uint64_t rgba_size = saturating_mul(uint64_t{cw} * ch, 4);
  if (rgba_size > kWholeDecodeSamples) return Error::limit("image with soft mask " + size_text(cw, ch) + " too large");
  KX_TRY(limits.check_pixels(cw, ch));
  KX_TRY(limits.check_alloc(rgba_size));
  if (mask->width != cw || mask->height != ch) {
    KX_TRY_ASSIGN(mask->coverage, resample_nearest(mask->coverage, mask->width, mask->height, 1, cw, ch));
  }
  if (s.width != cw || s.height != ch) {
    KX_TRY_ASSIGN(rgb, resample_nearest(rgb, s.width, s.height, channels, cw, ch));
  }
  std::optional<std::array<float, 3>> matte;
  // The matte is given in the image's colour components, so it needs the space as settled above to
  // become RGB like the pixels.
  if (mask->matte) matte = matte_to_rgb(*space, *mask->matte);
  KX_TRY_ASSIGN(std::vector<uint8_t> rgba, alloc_image_buffer(rgba_size));
  compose_rgba_rows(rgb, channels, mask->coverage, cw, ch, matte, rgba);
  out.image = DecodedImage::create(cw, ch, ImageKind::Rgba, std::move(rgba));
  if (!out.image) return Error::syntax("image data too short");
  return std::optional<LoadedImage>(std::move(out));
}

// Tells whether pixels decoded for one target size are still fine enough for tx x ty. It works out
// the reduction load_image would choose now and accepts when the held image is reduced by no more.
// An image brought from 4000 to 1000 is reduced by 4: a target allowing 8 fits, one allowing 2
// does not. The formulas must stay in step with load_image, or images are decoded again needlessly
// or drawn too coarse.
bool decoded_image_fits(const LoadedImage& loaded, float tx, float ty) {
  const uint64_t W = loaded.width, H = loaded.height, S = loaded.full_size;
  uint32_t mx = 1, my = 1;
  switch (loaded.reduction) {
    case ReductionKind::Plain: {
      const ReductionFactors f = reduction_factors(tx, ty, W, H, S);
      mx = f.fx;
      my = f.fy;
      break;
    }
    case ReductionKind::DctScaled: {
      uint32_t o = 1;
      if (S >= kImageReduceFloor) {
        const auto term = [](double size, float target) -> uint32_t {
          if (!target_counts(target)) return 0;
          const double q = size / target;
          // 4000 drawn at 600 gives q = 6.67 and a term of 2, so a factor of 4; the cap of 3
          // stands for an eighth.
          return q >= 2 ? static_cast<uint32_t>(std::min(3.0, std::floor(std::log2(q)))) : 0;
        };
        // The smaller term wins, so neither side is reduced more than its own target allows. A
        // target that does not count gives 0, and with it a factor of 1.
        o = 1u << std::min({3u, term(double(W), tx), term(double(H), ty)});
      }
      const ReductionFactors f = reduction_factors(tx, ty, W, H, S);
      // load_image may reduce further after the JPEG decoder has, so the larger of the two factors
      // counts.
      mx = std::max(o, f.fx);
      my = std::max(o, f.fy);
      break;
    }
    case ReductionKind::JpxReduced:
      mx = my = jpx_reduction_factor(tx, ty, W, H, S);
      break;
  }
  // A missing or empty image counts as 1 x 1, which also keeps the divisions below from dividing
  // by zero.
  const uint32_t w = loaded.image ? std::max<uint32_t>(loaded.image->width(), 1) : 1;
  const uint32_t h = loaded.image ? std::max<uint32_t>(loaded.image->height(), 1) : 1;
  // Integer division rounds down, so a side that was rounded up still fits: 4001 brought to 1001
  // gives 3, within a factor of 4.
  return mx >= W / w && my >= H / h;
}

}  // namespace kx
