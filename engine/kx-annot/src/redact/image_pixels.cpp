// The pixels of a partly covered image blanked: the colour in its own
// samples where they can be (native_pixels.cpp), else decoded alone as the
// renderer decodes it (masks apart) to gray or RGB; covered pixels set to
// the fill, each covered mask redone, and a new image object stored beside
// the old.
#include <cstring>

#include "kx/render/image_stream.h"
#include "kx/render/load_image.h"
#include "kx/writer/doc_images.h"
#include "pixel_redaction.h"

namespace kx {
namespace pixel_redaction {
namespace {

Object name_object(std::string_view name) { return Object::from_name(Name::intern(name)); }

ImageRedaction outcome(ImageRedaction::Outcome kind, ObjRef ref = {}) { return ImageRedaction{kind, ref}; }

bool entry_true(const Document& doc, const Dict& dict, std::initializer_list<std::string_view> keys) {
  const Object* value = dict.get_first(keys);
  if (!value) return false;
  Result<Object> resolved = doc.resolve(*value);
  return resolved.ok() && resolved->as_bool().value_or(false);
}

// The colour of an image decoded without its masks, in a buffer of its own.
struct ColourPixels {
  std::vector<uint8_t> bytes;
  Grid grid;
  uint32_t channels = 0;
};

std::optional<ColourPixels> decode_colour(const Document& doc, const Stream& image, const ColorSpaceLookup& lookup) {
  Stream colour = image.with_dict(image.dict);
  colour.dict.remove("SMask");
  colour.dict.remove("Mask");
  colour.dict.remove("SMaskInData");
  // The decoded copy lives only in here: past the copy below, only the
  // buffer that is blanked and stored remains.
  Result<std::optional<LoadedImage>> loaded =
      load_image(doc, colour, std::nullopt, lookup, doc.limits(), kFullSize, kFullSize);
  if (!loaded.ok() || !*loaded || !(*loaded)->image) return std::nullopt;
  const DecodedImage& decoded = *(*loaded)->image;
  if (decoded.kind() != ImageKind::Gray && decoded.kind() != ImageKind::Rgb) return std::nullopt;
  ColourPixels out;
  out.grid = Grid{decoded.width(), decoded.height()};
  out.channels = decoded.kind() == ImageKind::Gray ? 1 : 3;
  if (out.grid.pixels() > kMaxPixels) return std::nullopt;
  Result<std::vector<uint8_t>> buffer = alloc_image_buffer(decoded.byte_size());
  if (!buffer.ok()) return std::nullopt;
  out.bytes = std::move(*buffer);
  std::memcpy(out.bytes.data(), decoded.data(), out.bytes.size());
  return out;
}

// Covered pixels to the fill, and the same samples of `alpha` (empty, or
// one byte a pixel of the same grid) to 0.
void blank_colour(ColourPixels& colour, std::vector<uint8_t>& alpha, const PixelRedaction& job, const Matrix& ctm) {
  const std::array<uint8_t, 3> fill = fill_bytes(job.fill, colour.channels);
  const uint64_t width = colour.grid.width;
  const uint32_t channels = colour.channels;
  uint8_t* pixels = colour.bytes.data();
  uint8_t* alpha_bytes = alpha.empty() ? nullptr : alpha.data();
  for_covered_runs(job.areas, ctm, colour.grid, [&](uint32_t y, uint32_t x0, uint32_t x1) {
    const uint64_t first = uint64_t{y} * width + x0;
    const size_t count = x1 - x0;
    if (channels == 1) {
      std::memset(pixels + first, fill[0], count);
    } else {
      uint8_t* p = pixels + first * 3;
      for (size_t i = 0; i < count; ++i, p += 3) {
        p[0] = fill[0];
        p[1] = fill[1];
        p[2] = fill[2];
      }
    }
    if (alpha_bytes) std::memset(alpha_bytes + first, 0, count);
  });
}

// Stored as the provider stores new streams (add_packed_stream): plain,
// marked to be deflated when the document is written, here over the
// buffer itself rather than a copy. Deflating a large image would be most
// of a redaction's time, and drawing the replacement needs no inflate.
Result<ObjRef> store_packed(const DocProvider& provider, NewStream stream) {
  for (std::string_view key : {"Filter", "DecodeParms", "Length"}) stream.dict.remove(key);
  Stream packed{std::move(stream.dict), SharedBytes::adopt(std::move(stream.data)), true};
  return provider.add_object(Object::from_stream(std::move(packed)));
}

}  // namespace

Object resolved_entry(const Document& doc, const Dict& dict, std::string_view key) {
  const Object* value = dict.get(key);
  if (!value) return Object();
  Result<Object> resolved = doc.resolve(*value);
  return resolved.ok() ? std::move(*resolved) : Object();
}

std::optional<Grid> stream_grid(const Document& doc, const Stream& stream) {
  int64_t w = dict_int(doc, stream.dict, {"Width", "W"}).value_or(0);
  int64_t h = dict_int(doc, stream.dict, {"Height", "H"}).value_or(0);
  if ((w < 1 || h < 1) && filter_is(doc, stream.dict, "JPXDecode")) {
    // JPX data may carry the size the dictionary leaves out.
    Result<DecodedStream> decoded = doc.decode_stream_shared(stream);
    if (decoded.ok()) {
      if (const auto size = jpx_image_size(decoded->data.span())) {
        w = size->first;
        h = size->second;
      }
    }
  }
  constexpr auto kMax = static_cast<int64_t>(kMaxPixels);
  if (w < 1 || h < 1 || w > kMax || h > kMax || w * h > kMax) return std::nullopt;
  return Grid{static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
}

Dict redacted_dict(const Dict& source, Grid grid) {
  Dict dict = source;
  for (std::string_view key :
       {"Filter", "F", "DecodeParms", "DP", "FFilter", "FDecodeParms", "DL", "Length", "SMaskInData", "Alternates"}) {
    dict.remove(key);
  }
  dict.set("Width", Object::from_int(grid.width));
  dict.set("Height", Object::from_int(grid.height));
  return dict;
}

Result<ImageRedaction> redact_stream_pixels(const PixelRedaction& job, const Stream& image, const Matrix& ctm,
                                            const ColorSpaceLookup& lookup) {
  const Document* doc = job.provider.engine_document();
  if (!doc) return outcome(ImageRedaction::Undecodable);
  const std::optional<Grid> grid = stream_grid(*doc, image);
  if (!grid) return outcome(ImageRedaction::Undecodable);

  if (entry_true(*doc, image.dict, {"ImageMask", "IM"})) {
    // A stencil has no masks of its own that the renderer would read.
    if (!grid_covered(job.areas, ctm, *grid)) return outcome(ImageRedaction::Unchanged);
    std::optional<NewStream> stencil = redact_stencil_image(job, *doc, image, ctm, lookup);
    if (!stencil) return outcome(ImageRedaction::Undecodable);
    KX_TRY_ASSIGN(const ObjRef ref, store_packed(job.provider, std::move(*stencil)));
    return outcome(ImageRedaction::Replaced, ref);
  }

  const Object smask_entry = resolved_entry(*doc, image.dict, "SMask");
  const Object mask_entry = resolved_entry(*doc, image.dict, "Mask");
  const Stream* smask = smask_entry.as_stream();
  const Stream* stencil_mask = mask_entry.as_stream();
  std::optional<Grid> smask_grid;
  std::optional<Grid> mask_grid;
  if (smask && !(smask_grid = stream_grid(*doc, *smask))) return outcome(ImageRedaction::Undecodable);
  if (stencil_mask && !(mask_grid = stream_grid(*doc, *stencil_mask))) return outcome(ImageRedaction::Undecodable);

  const bool colour_covered = grid_covered(job.areas, ctm, *grid);
  const bool smask_covered = smask && grid_covered(job.areas, ctm, *smask_grid);
  const bool mask_covered = stencil_mask && grid_covered(job.areas, ctm, *mask_grid);
  if (!colour_covered && !smask_covered && !mask_covered) return outcome(ImageRedaction::Unchanged);

  // Everything is decoded and blanked before anything is stored: an image
  // that cannot be read leaves no objects behind.
  Dict dict;
  std::vector<uint8_t> colour_bytes;
  bool colour_encoded = false;
  Grid colour_grid = *grid;
  std::optional<NewStream> new_alpha;
  if (colour_covered) {
    // The renderer reads alpha from the samples (a colour key, JPX alpha)
    // only where no soft mask stream stands for it.
    std::vector<uint8_t> alpha;
    const bool codec_alpha = dict_int(*doc, image.dict, {"SMaskInData"}).value_or(0) != 0;
    if (!smask && (mask_entry.is_array() || codec_alpha)) {
      std::optional<SampleAlpha> sample_alpha = decode_sample_alpha(*doc, image, lookup);
      if (!sample_alpha) return outcome(ImageRedaction::Undecodable);
      alpha = std::move(sample_alpha->alpha);
    }
    std::optional<NewStream> native;
    if (alpha.empty() || alpha.size() == grid->pixels()) {
      native = redact_native_colour(job, *doc, image, ctm, *grid, alpha);
    }
    if (native) {
      dict = std::move(native->dict);
      colour_bytes = std::move(native->data);
      colour_encoded = native->encoded;
    } else {
      std::optional<ColourPixels> colour = decode_colour(*doc, image, lookup);
      if (!colour) return outcome(ImageRedaction::Undecodable);
      if (!alpha.empty() && alpha.size() != colour->grid.pixels()) return outcome(ImageRedaction::Undecodable);
      blank_colour(*colour, alpha, job, ctm);

      dict = redacted_dict(image.dict, colour->grid);
      dict.remove("Decode");
      dict.remove("D");
      dict.set("ColorSpace", name_object(colour->channels == 1 ? "DeviceGray" : "DeviceRGB"));
      dict.set("BitsPerComponent", Object::from_int(8));
      colour_bytes = std::move(colour->bytes);
      colour_grid = colour->grid;
    }
    // A colour key names values of the old samples: it lives on as alpha.
    if (mask_entry.is_array()) dict.remove("Mask");
    if (!alpha.empty()) {
      new_alpha = NewStream{image_dictionary(colour_grid.width, colour_grid.height, true), std::move(alpha)};
    }
  } else {
    // The colour stays as stored; only its masks change.
    dict = image.dict;
    dict.remove("Alternates");
  }

  std::optional<NewStream> new_smask;
  std::optional<NewStream> new_mask;
  if (smask_covered && !(new_smask = redact_soft_mask(job, *doc, *smask, ctm))) {
    return outcome(ImageRedaction::Undecodable);
  }
  if (mask_covered && !(new_mask = redact_stencil_mask(job, *doc, *stencil_mask, ctm))) {
    return outcome(ImageRedaction::Undecodable);
  }

  ProviderOp op(job.provider, kEditLabel);
  for (auto [stream, key] : {std::pair{&new_alpha, "SMask"}, {&new_smask, "SMask"}, {&new_mask, "Mask"}}) {
    if (!*stream) continue;
    KX_TRY_ASSIGN(const ObjRef ref, store_packed(job.provider, std::move(**stream)));
    dict.set(key, Object::from_ref(ref));
  }
  ObjRef ref;
  if (colour_covered && colour_encoded) {
    dict.remove("Length");
    Stream encoded{std::move(dict), SharedBytes::adopt(std::move(colour_bytes)), false};
    KX_TRY_ASSIGN(ref, job.provider.add_object(Object::from_stream(std::move(encoded))));
  } else if (colour_covered) {
    KX_TRY_ASSIGN(ref, store_packed(job.provider, NewStream{std::move(dict), std::move(colour_bytes)}));
  } else {
    KX_TRY_ASSIGN(ref, job.provider.add_object(Object::from_stream(image.with_dict(std::move(dict)))));
  }
  op.commit();
  return outcome(ImageRedaction::Replaced, ref);
}

}  // namespace pixel_redaction

Result<ImageRedaction> redact_image_pixels(const PixelRedaction& job, const Stream& image, const Matrix& ctm) {
  return pixel_redaction::redact_stream_pixels(job, image, ctm, nullptr);
}

}  // namespace kx
