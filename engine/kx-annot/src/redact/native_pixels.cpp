// The colour of a partly covered image blanked in its own colour space: the
// samples as stored (before /Decode and the colour conversion), covered
// pixels set to the samples that come nearest the fill, /ColorSpace and
// /Decode kept. Decoding to RGB and storing that would move every pixel
// outside the areas by the conversion's rounding (CMYK by up to a dozen
// levels) and lose the colour space a print workflow relies on.
#include <cmath>
#include <cstring>

#include "kx/render/image_rows.h"
#include "kx/core/worker_pool.h"
#include "kx/render/image_stream.h"
#include "kx/writer/jpeg_blocks.h"
#include "pixel_redaction.h"

namespace kx::pixel_redaction {
namespace {

// How far the nearest sample may draw from the fill, per RGB channel in
// 0..1: a space that cannot come this close (a light spot colour asked for
// black) is blanked through RGB instead.
constexpr float kFillTolerance = 0.25f;

// How many samples the colour space takes, when this file can choose them:
// one (searched over all 256 values), three of RGB or four of CMYK.
enum class SampleModel : uint8_t { Single, Rgb, Cmyk };

std::optional<SampleModel> sample_model(const ColorSpace& space) {
  switch (space.family()) {
    case ColorFamily::DeviceGray:
    case ColorFamily::CalGray:
    case ColorFamily::Indexed:
    case ColorFamily::Separation:
      return SampleModel::Single;
    case ColorFamily::DeviceN:
      if (space.component_count() == 1) return SampleModel::Single;
      return std::nullopt;
    case ColorFamily::DeviceRGB:
    case ColorFamily::CalRGB:
      return SampleModel::Rgb;
    case ColorFamily::DeviceCMYK:
      return SampleModel::Cmyk;
    default:
      return std::nullopt;
  }
}

// The colour of one pixel's 8-bit samples as the renderer draws it.
Rgb sample_rgb(const ColorSpace& space, const DecodeTables& tables, std::span<const uint8_t> sample) {
  float components[4] = {};
  const bool indexed = space.family() == ColorFamily::Indexed;
  for (size_t c = 0; c < sample.size() && c < 4; ++c) {
    const uint8_t value = tables[c][sample[c]];
    components[c] = indexed ? static_cast<float>(value) : value / 255.0f;
  }
  return space.to_rgb(std::span<const float>(components, sample.size()));
}

float distance(const Rgb& a, const Rgb& b) {
  return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// The sample whose table value comes nearest `target` (0..1).
uint8_t nearest_level(const std::array<uint8_t, 256>& table, float target) {
  uint8_t best = 0;
  float best_gap = 2;
  for (int s = 0; s < 256; ++s) {
    const float gap = std::fabs(table[static_cast<size_t>(s)] / 255.0f - target);
    if (gap < best_gap) {
      best_gap = gap;
      best = static_cast<uint8_t>(s);
    }
  }
  return best;
}

// The samples of the fill in the space; nothing when none comes near it.
std::optional<std::vector<uint8_t>> fill_sample(const ColorSpace& space, SampleModel model, const DecodeTables& tables,
                                                const std::array<uint8_t, 3>& fill) {
  const Rgb target{fill[0] / 255.0f, fill[1] / 255.0f, fill[2] / 255.0f};
  std::vector<uint8_t> sample;
  if (model == SampleModel::Single) {
    float best_gap = 2;
    for (int s = 0; s < 256; ++s) {
      const uint8_t value = static_cast<uint8_t>(s);
      const float gap = distance(sample_rgb(space, tables, {&value, 1}), target);
      if (gap < best_gap) {
        best_gap = gap;
        sample = {value};
      }
    }
  } else if (model == SampleModel::Rgb) {
    for (size_t c = 0; c < 3; ++c) sample.push_back(nearest_level(tables[c], fill[c] / 255.0f));
  } else {
    const float k = 1 - std::max({target.r, target.g, target.b});
    const float rest = k < 1 ? 1 - k : 1;
    const float cmyk[4] = {(1 - target.r - k) / rest, (1 - target.g - k) / rest, (1 - target.b - k) / rest, k};
    for (size_t c = 0; c < 4; ++c) sample.push_back(nearest_level(tables[c], cmyk[c]));
  }
  if (sample.empty() || distance(sample_rgb(space, tables, sample), target) > kFillTolerance) return std::nullopt;
  return sample;
}

// The image's samples as stored, covered pixels set to `fill` and the same
// pixels of `alpha` (empty, or one byte a pixel) to 0; nothing when the
// decode gives other samples than the dictionary declares.
std::optional<std::vector<uint8_t>> blanked_samples(const PixelRedaction& job, const Document& doc,
                                                    const Stream& image, const Matrix& ctm, Grid grid, uint32_t n,
                                                    const std::vector<uint8_t>& fill, std::vector<uint8_t>& alpha) {
  Result<ImageSamples> decoded =
      decode_image_samples(doc, image, grid.width, grid.height, n, 8, false, 0, doc.limits());
  if (!decoded.ok()) return std::nullopt;
  ImageSamples& s = *decoded;
  const uint64_t size = grid.pixels() * n;
  if (s.colour != ColourOverride::None || s.converted || s.alpha || s.components != n || s.bits != 8 ||
      s.width != grid.width || s.height != grid.height || s.data.size() < size) {
    return std::nullopt;
  }
  Result<std::vector<uint8_t>> buffer = alloc_image_buffer(size);
  if (!buffer.ok()) return std::nullopt;
  std::vector<uint8_t> pixels = std::move(*buffer);
  std::memcpy(pixels.data(), s.data.span().data(), size);
  uint8_t* bytes = pixels.data();
  uint8_t* alpha_bytes = alpha.size() == grid.pixels() ? alpha.data() : nullptr;
  for_covered_runs(job.areas, ctm, grid, [&](uint32_t y, uint32_t x0, uint32_t x1) {
    const uint64_t first = uint64_t{y} * grid.width + x0;
    uint8_t* p = bytes + first * n;
    for (uint32_t x = x0; x < x1; ++x, p += n) std::memcpy(p, fill.data(), n);
    if (alpha_bytes) std::memset(alpha_bytes + first, 0, x1 - x0);
  });
  return pixels;
}

}  // namespace

std::optional<NewStream> redact_native_colour(const PixelRedaction& job, const Document& doc, const Stream& image,
                                              const Matrix& ctm, Grid grid, std::vector<uint8_t>& alpha) {
  const Dict& dict = image.dict;
  if (filter_is(doc, dict, "JPXDecode") || filter_is(doc, dict, "JBIG2Decode") ||
      filter_is(doc, dict, "CCITTFaxDecode")) {
    return std::nullopt;
  }
  if (dict_int(doc, dict, {"BitsPerComponent", "BPC"}).value_or(0) != 8) return std::nullopt;
  const Object* space_entry = dict.get_first({"ColorSpace", "CS"});
  if (!space_entry) return std::nullopt;
  // Parsed without the content's resources: a space that names one of them
  // cannot be written into an image XObject as it stands.
  Result<ColorSpace> space = ColorSpace::parse(doc, *space_entry, nullptr);
  if (!space.ok()) return std::nullopt;
  const std::optional<SampleModel> model = sample_model(*space);
  if (!model) return std::nullopt;
  const uint32_t n = space->component_count();
  const std::optional<std::vector<float>> decode = read_number_array(doc, dict, {"Decode", "D"});
  const DecodeTables tables = build_decode_tables(*space, n, 8, decode);
  if (tables.size() != n) return std::nullopt;
  const std::optional<std::vector<uint8_t>> fill = fill_sample(*space, *model, tables, fill_bytes(job.fill, 3));
  if (!fill) return std::nullopt;

  const std::vector<uint8_t>& value = *fill;
  const bool dct = filter_is(doc, dict, "DCTDecode");
  // For DCT data, the covered pixels as flags (the blocks to recode) and
  // the data itself, read here: only the samples' decode below reads the
  // document while the blocks are recoded beside it.
  std::vector<uint8_t> covered;
  std::optional<DecodedStream> original;
  if (dct) {
    Result<std::vector<uint8_t>> flags_buffer = alloc_image_buffer(grid.pixels());
    if (!flags_buffer.ok()) return std::nullopt;
    covered = std::move(*flags_buffer);
    uint8_t* flags = covered.data();
    for_covered_runs(job.areas, ctm, grid, [&](uint32_t y, uint32_t x0, uint32_t x1) {
      std::memset(flags + uint64_t{y} * grid.width + x0, 1, x1 - x0);
    });
    if (Result<DecodedStream> data = doc.decode_stream_shared(image); data.ok()) original = std::move(*data);
  }
  std::optional<std::vector<uint8_t>> pixels;
  std::optional<std::vector<uint8_t>> recoded;
  const auto decode_samples = [&] { pixels = blanked_samples(job, doc, image, ctm, grid, n, value, alpha); };
  if (original && dct_recodable(doc, image)) {
    parallel_for(2, [&](size_t item) {
      if (item == 0) {
        decode_samples();
      } else if (Result<std::vector<uint8_t>> r =
                     jpeg_paint_blocks(original->data.span(), grid.width, grid.height, covered, value);
                 r.ok()) {
        recoded = std::move(*r);
      }
    });
  } else {
    decode_samples();
  }
  if (!pixels) return std::nullopt;

  NewStream out{redacted_dict(dict, grid), std::move(*pixels)};
  out.dict.set("ColorSpace", *space_entry);
  if (const Object* d = dict.get_first({"Decode", "D"})) out.dict.set("Decode", *d);
  out.dict.remove("CS");
  out.dict.remove("D");
  out.dict.remove("BPC");
  out.dict.set("BitsPerComponent", Object::from_int(8));
  if (original) store_as_dct(original->data.span(), grid, n, std::move(recoded), out);
  return out;
}

}  // namespace kx::pixel_redaction
