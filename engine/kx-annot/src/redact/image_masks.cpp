// The masks of a redacted image, each on its own sample grid under the
// image's matrix: a soft mask's covered samples become fully transparent, a
// stencil mask's masked out, and alpha the renderer reads from the image's
// own samples (a colour key, JPX alpha) is taken out as a soft mask, since
// the samples it refers to do not outlive the redaction.
#include <cstring>

#include "kx/render/image_masks.h"
#include "kx/render/image_stream.h"
#include "kx/render/load_image.h"
#include "pixel_redaction.h"

namespace kx::pixel_redaction {
namespace {

Object name_object(std::string_view name) { return Object::from_name(Name::intern(name)); }

// A decoded mask's coverage with its grid; nothing when it does not decode
// or its bytes fall short of its size.
std::optional<std::pair<std::vector<uint8_t>, Grid>> decode_mask(const Document& doc, const Stream& mask,
                                                                 bool as_stencil) {
  Result<DecodedMask> decoded = load_soft_mask(doc, mask, as_stencil, kFullSize, kFullSize, doc.limits());
  if (!decoded.ok()) return std::nullopt;
  const Grid grid{decoded->width, decoded->height};
  if (grid.pixels() == 0 || grid.pixels() > kMaxPixels || decoded->coverage.size() < grid.pixels()) {
    return std::nullopt;
  }
  decoded->coverage.resize(grid.pixels());
  return std::pair{std::move(decoded->coverage), grid};
}

}  // namespace

std::optional<NewStream> redact_soft_mask(const PixelRedaction& job, const Document& doc, const Stream& mask,
                                          const Matrix& ctm) {
  auto decoded = decode_mask(doc, mask, false);
  if (!decoded) return std::nullopt;
  auto& [alpha, grid] = *decoded;
  uint8_t* samples = alpha.data();
  const uint64_t width = grid.width;
  for_covered_runs(job.areas, ctm, grid, [&](uint32_t y, uint32_t x0, uint32_t x1) {
    std::memset(samples + uint64_t{y} * width + x0, 0, x1 - x0);
  });
  // The alpha is stored as decoded (its Decode applied); /Matte stays, so
  // the colour under it is still read as it was.
  Dict dict = redacted_dict(mask.dict, grid);
  for (std::string_view key : {"Decode", "D", "ImageMask", "IM", "CS"}) dict.remove(key);
  dict.set("ColorSpace", name_object("DeviceGray"));
  dict.set("BitsPerComponent", Object::from_int(8));
  return NewStream{std::move(dict), std::move(alpha)};
}

std::optional<NewStream> redact_stencil_mask(const PixelRedaction& job, const Document& doc, const Stream& mask,
                                             const Matrix& ctm) {
  auto decoded = decode_mask(doc, mask, true);
  if (!decoded) return std::nullopt;
  const auto& [coverage, grid] = *decoded;
  // The renderer reads a mask stream's /Decode under its full name only.
  const bool inverted = stencil_inverted(doc, mask.dict, {"Decode"});
  std::vector<uint8_t> bits = stencil_bits(coverage, grid, inverted);
  blank_stencil_bits(bits, job, ctm, grid, inverted);
  Dict dict = stencil_dict(mask.dict, grid);
  dict.remove("D");
  return NewStream{std::move(dict), std::move(bits)};
}

std::optional<SampleAlpha> decode_sample_alpha(const Document& doc, const Stream& image,
                                               const ColorSpaceLookup& lookup) {
  // The image as the renderer reads it with no soft or stencil mask
  // stream: what alpha remains comes from its samples.
  Stream variant = image.with_dict(image.dict);
  variant.dict.remove("SMask");
  if (!resolved_entry(doc, image.dict, "Mask").is_array()) variant.dict.remove("Mask");
  Result<std::optional<LoadedImage>> loaded =
      load_image(doc, variant, std::nullopt, lookup, doc.limits(), kFullSize, kFullSize);
  if (!loaded.ok() || !*loaded || !(*loaded)->image) return std::nullopt;
  const DecodedImage& decoded = *(*loaded)->image;
  SampleAlpha out;
  out.grid = Grid{decoded.width(), decoded.height()};
  if (decoded.kind() == ImageKind::Gray || decoded.kind() == ImageKind::Rgb) return out;
  if (decoded.kind() != ImageKind::Rgba || out.grid.pixels() > kMaxPixels) return std::nullopt;
  Result<std::vector<uint8_t>> alpha = alloc_image_buffer(out.grid.pixels());
  if (!alpha.ok()) return std::nullopt;
  out.alpha = std::move(*alpha);
  const uint8_t* rgba = decoded.data();
  for (uint64_t p = 0; p < out.alpha.size(); ++p) out.alpha[p] = rgba[p * 4 + 3];
  return out;
}

}  // namespace kx::pixel_redaction
