// Pages rendered by independent tools (MuPDF's mutool, poppler's pdftoppm)
// and the neighbourhood-tolerant comparison of our pixels with theirs:
// anti-aliased edges may differ where the renderers sample differently,
// flat areas may not (see TESTING.md).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kx::testing {

// 8-bit samples, 1 (gray) or 3 (RGB) channels, rows without padding.
struct Raster8 {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t channels = 3;
  std::vector<uint8_t> px;

  const uint8_t* at(uint32_t x, uint32_t y) const { return px.data() + (size_t{y} * width + x) * channels; }
};

// Binary PGM (P5) or PPM (P6) with maxval 255; nothing for anything else.
std::optional<Raster8> read_pnm(const std::string& bytes);
std::string to_pnm(const Raster8& image);

// Page 1 of `pdf` rendered at 72 dpi by "mutool" (draw -O 0) or
// "pdftoppm", in gray or RGB, through files in `dir`; nothing when the tool
// is missing or fails.
std::optional<Raster8> render_reference(const std::string& tool, const std::string& pdf, bool gray,
                                        const std::filesystem::path& dir);
// Page `page` (from 1) of the file at `pdf`, at `dpi`, likewise; pdftoppm
// leaves annotations out unless `annotations` is set and, like mutool,
// draws the crop box.
std::optional<Raster8> render_reference_page(const std::string& tool, const std::filesystem::path& pdf, uint32_t page,
                                             uint32_t dpi, bool gray, const std::filesystem::path& dir,
                                             bool annotations = false);

struct PixelDiff {
  // Pixels farther than 16 levels (largest channel difference) from every
  // reference pixel within one pixel, and their share of all pixels.
  size_t off = 0;
  double off_share = 1;
  // The largest difference where both images are flat around the pixel
  // (its in-bounds 3 x 3 neighbours all equal to it).
  int max_flat = 255;
  // The largest neighbourhood difference anywhere.
  int max_near = 255;
};

// Everything counts as different when the sizes or channel counts differ.
PixelDiff compare_rasters(const Raster8& ours, const Raster8& ref);

}  // namespace kx::testing
