// Paint sources: the colour of every pixel of a span, for the four paints a
// fill can have (a solid colour, an image, a tiling pattern, a shading), as
// premultiplied RGBA bytes. Paints are immutable once built and shared
// between display items and band threads; only an image paint's column
// table is filled in on first use, under its own once-guard.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "kx/geometry.h"
#include "kx/render/decoded_image.h"
#include "kx/result.h"

namespace kx {

// For smooth sampling of an image drawn without rotation or skew: per device
// column, the two image columns it falls between and the right one's weight.
struct ColumnTable {
  struct Entry {
    uint32_t left = 0;
    uint32_t right = 0;
    uint32_t weight = 0;  // 0..256
  };
  int32_t start = 0;  // device column of entries[0]
  std::vector<Entry> entries;

  int64_t end() const { return int64_t{start} + static_cast<int64_t>(entries.size()); }
};

class ImagePaint {
 public:
  // `inverse` maps device points to image pixel space: pixel (i, j) covers
  // [i, i + 1) x [j, j + 1), row 0 first in the bytes.
  ImagePaint(const Matrix& inverse, DecodedImagePtr pixels, std::array<uint8_t, 3> mask_colour,
             bool smooth)
      : inverse_(inverse), pixels_(std::move(pixels)), mask_colour_(mask_colour), smooth_(smooth) {}

  // Writes out.size() / 4 pixels for columns x, x + 1, ... of row y.
  void sample_span(int32_t x, int32_t y, std::span<uint8_t> out) const;
  // The alpha bytes of the same pixels.
  void alpha_span(int32_t x, int32_t y, uint8_t* out, size_t n) const;

  const Matrix& inverse() const { return inverse_; }
  const DecodedImage& pixels() const { return *pixels_; }
  bool smooth() const { return smooth_; }
  // Whether every sampled pixel is opaque (Gray and Rgb images).
  bool opaque() const { return pixels_->opaque(); }

  // The table as built (once) for this paint; nothing when the paint's
  // matrix does not allow one.
  const std::optional<ColumnTable>& column_table() const;

 private:
  void sample_nearest(int32_t x, int32_t y, uint8_t* out, size_t n) const;
  void sample_smooth(int32_t x, int32_t y, uint8_t* out, size_t n) const;
  bool sample_with_table(int32_t x, int32_t y, uint8_t* out, size_t n) const;

  Matrix inverse_;
  DecodedImagePtr pixels_;
  std::array<uint8_t, 3> mask_colour_;
  bool smooth_;
  mutable std::once_flag table_once_;
  mutable std::optional<ColumnTable> table_;
};

// The column table of an image `image_width` wide drawn through `inverse`,
// or nothing when that matrix is rotated or skewed, not finite, or spreads
// the image over more than 65536 columns.
std::optional<ColumnTable> build_column_table(const Matrix& inverse, uint32_t image_width);

// A tile of premultiplied RGBA pixels repeated over the plane, width by
// height a repeat. Only its top-left stored_width by stored_height pixels
// are kept; the rest is transparent (a small cell far apart from the next
// keeps its own pixels, not the whole gap).
struct PatternTile {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t stored_width = 0;
  uint32_t stored_height = 0;
  std::vector<uint8_t> bytes;  // stored_width * stored_height * 4

  static Result<std::shared_ptr<const PatternTile>> make(uint32_t width, uint32_t height,
                                                         std::vector<uint8_t> bytes);
  // A tile keeping only its top-left stored part (at most the whole tile).
  static Result<std::shared_ptr<const PatternTile>> make_part(uint32_t width, uint32_t height, uint32_t stored_width,
                                                              uint32_t stored_height, std::vector<uint8_t> bytes);

  // Pixel (col, row) of one repeat: its four bytes, transparent outside
  // the stored part.
  const uint8_t* pixel(uint32_t col, uint32_t row) const;
};

struct PatternPaint {
  std::shared_ptr<const PatternTile> tile;
  Matrix inverse;  // device space to tile pixel space
  bool smooth = false;

  void sample_span(int32_t x, int32_t y, std::span<uint8_t> out) const;
};

struct ShadingPaint {
  struct Axial {
    float x0, y0, x1, y1;
  };
  struct Radial {
    float x0, y0, r0, x1, y1, r1;
  };
  // Colours computed in advance over a grid.
  struct Raster {
    std::vector<std::array<uint8_t, 3>> pixels;  // width * height, rows top to bottom
    Matrix matrix;                               // shading space to raster pixels
    uint32_t width = 0;
    uint32_t height = 0;
  };

  std::vector<std::array<uint8_t, 3>> colours;  // entry 0 at t = 0, the last at t = 1
  std::variant<Axial, Radial, Raster> geometry;
  Matrix inverse;  // device space to shading space
  std::optional<std::array<uint8_t, 3>> background;
  bool extend_start = false;
  bool extend_end = false;

  void sample_span(int32_t x, int32_t y, std::span<uint8_t> out) const;
};

struct SolidColour {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;

  bool operator==(const SolidColour&) const = default;
};

// The paint of a fill. Kinds keep the numbering of the display list:
// 0 solid, 1 image, 2 pattern, 3 shading.
class Paint {
 public:
  enum class Kind : uint8_t { Solid = 0, Image = 1, Pattern = 2, Shading = 3 };

  Paint(SolidColour c) : v_(c) {}
  Paint(std::shared_ptr<const ImagePaint> p) : v_(std::move(p)) {}
  Paint(std::shared_ptr<const PatternPaint> p) : v_(std::move(p)) {}
  Paint(std::shared_ptr<const ShadingPaint> p) : v_(std::move(p)) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool is_solid() const { return kind() == Kind::Solid; }
  SolidColour solid() const { return std::get<SolidColour>(v_); }
  // The image paint, or nothing for another kind.
  const ImagePaint* image() const {
    const auto* p = std::get_if<std::shared_ptr<const ImagePaint>>(&v_);
    return p ? p->get() : nullptr;
  }

  // The tiling-pattern or shading paint, or nothing for another kind.
  const PatternPaint* pattern() const {
    const auto* p = std::get_if<std::shared_ptr<const PatternPaint>>(&v_);
    return p ? p->get() : nullptr;
  }
  const ShadingPaint* shading() const {
    const auto* p = std::get_if<std::shared_ptr<const ShadingPaint>>(&v_);
    return p ? p->get() : nullptr;
  }

  // Writes out.size() / 4 premultiplied RGBA pixels (a remainder is left
  // alone) for columns x, x + 1, ... of row y, sampled at pixel centres.
  void sample_span(int32_t x, int32_t y, std::span<uint8_t> out) const;

 private:
  std::variant<SolidColour, std::shared_ptr<const ImagePaint>, std::shared_ptr<const PatternPaint>,
               std::shared_ptr<const ShadingPaint>>
      v_;
};

}  // namespace kx
