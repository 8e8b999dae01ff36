// What the files of the pixel redaction share: which pixel centres of an
// image's sample grid lie in the areas, the fill bytes, the new streams
// waiting to be stored, and the steps of one image (colour, alpha, soft and
// stencil masks, stencil images). Decoding steps give nothing when the
// pixels cannot be read: the whole image is then undecodable.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "kx/annot/redaction_images.h"
#include "kx/core/document.h"
#include "kx/render/colour_space.h"

namespace kx::pixel_redaction {

// Images and masks of more pixels are undecodable: the caller boxes them.
inline constexpr uint64_t kMaxPixels = 100'000'000;
// Targets of a decode at full resolution.
inline constexpr float kFullSize = std::numeric_limits<float>::infinity();

struct Grid {
  uint32_t width = 0;
  uint32_t height = 0;

  uint64_t pixels() const { return uint64_t{width} * height; }
};

// ---- pixel_cover.cpp ---------------------------------------------------

// The grid lies in the unit square of `ctm`, row 0 on top: the centre of
// pixel (x, y) is the page point of u = (x + 0.5) / width and
// v = 1 - (y + 0.5) / height. Whether some centre lies in the areas.
bool grid_covered(const RedactionAreas& areas, const Matrix& ctm, Grid grid);

// Called with each run [x0, x1) of covered pixels of row y. Rows may be
// handed to the worker pool, so calls for different rows come at once.
using CoveredRun = std::function<void(uint32_t y, uint32_t x0, uint32_t x1)>;

// Every covered pixel once, as runs. Rows whose segment (its box grown by
// 0.01) meets no rectangle of the areas are skipped untested.
void for_covered_runs(const RedactionAreas& areas, const Matrix& ctm, Grid grid, const CoveredRun& run);

// The bytes a covered pixel of 1 (gray) or 3 (RGB) channels takes: the
// fill colour, else black.
std::array<uint8_t, 3> fill_bytes(const std::optional<FillColor>& fill, uint32_t channels);

// ---- image_pixels.cpp --------------------------------------------------

// A stream to store: its dictionary and its unfiltered data, or with
// `encoded` its data under the dictionary's /Filter.
struct NewStream {
  Dict dict;
  std::vector<uint8_t> data;
  bool encoded = false;
};

// The declared grid of an image or mask stream (/Width and /Height, or
// for JPX data without them the codestream's size); nothing when a side is
// below 1 or the grid exceeds kMaxPixels.
std::optional<Grid> stream_grid(const Document& doc, const Stream& stream);

// The key's value resolved by the document; null when absent or unreadable.
Object resolved_entry(const Document& doc, const Dict& dict, std::string_view key);

// A copy of an image dictionary for new samples: without the filters,
// their parameters and the length (abbreviations too), /SMaskInData and
// /Alternates (other images of the same picture, unredacted), with the
// grid's /Width and /Height.
Dict redacted_dict(const Dict& source, Grid grid);

// The whole run: an image stream drawn under `ctm`, its named colour
// spaces found through `lookup`.
Result<ImageRedaction> redact_stream_pixels(const PixelRedaction& job, const Stream& image, const Matrix& ctm,
                                            const ColorSpaceLookup& lookup);

// ---- native_pixels.cpp -------------------------------------------------

// The colour of an 8-bit image (not JPX, JBIG2 or CCITT) in a space whose
// fill samples can be chosen (one component, RGB or CMYK) blanked in its
// own samples: covered pixels set to the samples nearest the fill (and the
// same pixels of `alpha`, empty or one byte a pixel, to 0), /ColorSpace,
// /Decode and the other entries of redacted_dict kept; DCT data recoded in
// the covered blocks (beside the samples' decode) and kept as DCT by
// store_as_dct. Nothing when the image does not
// qualify: the caller then blanks it through gray or RGB.
std::optional<NewStream> redact_native_colour(const PixelRedaction& job, const Document& doc, const Stream& image,
                                              const Matrix& ctm, Grid grid, std::vector<uint8_t>& alpha);

// ---- dct_recompress.cpp ------------------------------------------------

// libjpeg's quality that gives the file's first luminance table (from its
// sum against the standard table's); nothing without a table before the
// scan.
std::optional<int> jpeg_quality_estimate(Bytes jpeg);

// Whether the image's DCT data can have its covered blocks recoded: its
// filter gives no /ColorTransform of its own.
bool dct_recodable(const Document& doc, const Stream& image);

// `out`'s samples (1, 3 or 4 components of the grid) stored as JPEG with
// /Filter /DCTDecode when that is smaller than deflating them: `recoded`
// (the image's DCT data with the covered blocks recoded), else the samples
// encoded at the quality of the `original` data. Left as they are
// otherwise.
void store_as_dct(Bytes original, Grid grid, size_t components, std::optional<std::vector<uint8_t>> recoded,
                  NewStream& out);

// ---- stencil_pixels.cpp ------------------------------------------------

// Whether the stencil's Decode array (under the first of `keys` present)
// runs from 1 to 0: sample 1 paints.
bool stencil_inverted(const Document& doc, const Dict& dict, std::initializer_list<std::string_view> keys);

// 1-bit rows of a stencil, (width + 7) / 8 bytes each, from coverage
// (255 where it paints, one byte a pixel), written with the sample that
// paints under `inverted`.
std::vector<uint8_t> stencil_bits(std::span<const uint8_t> coverage, Grid grid, bool inverted);

// The dictionary of a new 1-bit stencil: redacted_dict without a colour
// space, /ImageMask true, /BitsPerComponent 1, /Decode kept.
Dict stencil_dict(const Dict& source, Grid grid);

// Covered samples of the rows set to the one that leaves the page unpainted.
void blank_stencil_bits(std::vector<uint8_t>& bits, const PixelRedaction& job, const Matrix& ctm, Grid grid,
                        bool inverted);

// An ImageMask image with its covered samples unpainted: 1 bit, /Decode kept.
std::optional<NewStream> redact_stencil_image(const PixelRedaction& job, const Document& doc, const Stream& image,
                                              const Matrix& ctm, const ColorSpaceLookup& lookup);

// ---- image_masks.cpp ---------------------------------------------------

// An /SMask stream as 8-bit gray alpha with its covered samples 0.
std::optional<NewStream> redact_soft_mask(const PixelRedaction& job, const Document& doc, const Stream& mask,
                                          const Matrix& ctm);

// A /Mask stream (a stencil) with its covered samples masked out.
std::optional<NewStream> redact_stencil_mask(const PixelRedaction& job, const Document& doc, const Stream& mask,
                                             const Matrix& ctm);

// The alpha the renderer takes from the image's own samples (a colour key
// /Mask array, or alpha in JPX data with /SMaskInData), one byte a pixel
// on the decoded grid; an empty buffer when there is none.
struct SampleAlpha {
  std::vector<uint8_t> alpha;
  Grid grid;
};
std::optional<SampleAlpha> decode_sample_alpha(const Document& doc, const Stream& image,
                                               const ColorSpaceLookup& lookup);

}  // namespace kx::pixel_redaction
