// The pixels of a decoded image, as the canvas draws them, and the smaller
// copies made of them. An image is usually drawn much smaller than its
// pixel size and drawn again at the same size (every band, every zoom
// step), so it keeps the last few copies asked of it: reduced by whole
// factors with a box average, or resampled to an exact size with
// area-average weights.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/render/box_weights.h"

namespace kx {

enum class ImageKind : uint8_t {
  Gray = 0,  // 1 byte a pixel
  Rgb = 1,   // 3 bytes
  Rgba = 2,  // 4 bytes, colour premultiplied by alpha
  Mask = 3,  // 1 byte: coverage of the paint's stencil colour
  // 1 bit, the first pixel in the top bit, rows padded to whole bytes: 1
  // covers fully. A stencil drawn at or above its size stays so; its
  // coverage bytes are made where it is sampled.
  MaskBits = 4,
};

// Bytes a pixel as sampled (a MaskBits pixel samples as one coverage byte).
constexpr size_t image_kind_bytes(ImageKind k) {
  switch (k) {
    case ImageKind::Gray:
    case ImageKind::Mask:
    case ImageKind::MaskBits:
      return 1;
    case ImageKind::Rgb:
      return 3;
    case ImageKind::Rgba:
      return 4;
  }
  return 1;
}

// Bytes a stored row of `width` pixels takes.
constexpr uint64_t image_row_bytes(ImageKind k, uint64_t width) {
  return k == ImageKind::MaskBits ? (width + 7) / 8 : width * image_kind_bytes(k);
}

// Identifies the two weight tables of a resampled copy: the caller's
// description of the target grid (scale and sub-pixel offset per axis, in
// 1/4096 pixel, and the size).
using ResampleKey = std::array<int64_t, 6>;

class DecodedImage;
using DecodedImagePtr = std::shared_ptr<const DecodedImage>;

class DecodedImage {
  struct Private {};

 public:
  static constexpr size_t kMaxCopies = 4;
  // Sources above this many pixels compute their copies on the worker pool.
  static constexpr uint64_t kParallelPixels = 0x3FFFF;

  // Null for an empty size, a byte count beyond 64 bits, or bytes shorter
  // than width x height x bytes a pixel (the buffer is released then).
  // Rows are tightly packed, top row first.
  static DecodedImagePtr create(uint32_t width, uint32_t height, ImageKind kind, std::vector<uint8_t> bytes);
  // The same over a shared buffer (a decoded stream), not copied.
  static DecodedImagePtr create(uint32_t width, uint32_t height, ImageKind kind, SharedBytes bytes);

  // The copy reduced by fx x fy (0 counts as 1): ceil(W / fx) x ceil(H / fy)
  // pixels, each the rounded average of its block. The image itself when
  // both factors are at most 1.
  static DecodedImagePtr reduced(const DecodedImagePtr& image, uint32_t fx, uint32_t fy);
  // The copy of columns.size() x rows.size() pixels, each the weighted
  // average of what its column and row entries cover (box_weights tables).
  // `key` names the tables: an equal key returns the copy made before.
  static DecodedImagePtr resampled(const DecodedImagePtr& image, const ResampleKey& key,
                                   const std::vector<BoxWeights>& columns, const std::vector<BoxWeights>& rows);
  // The same turned a quarter: the copy of rows.size() x columns.size()
  // pixels whose pixel (x, y) averages what rows[x] covers of the source's
  // rows and columns[y] of its columns, for an image drawn at 90 or 270
  // degrees. Its copies are kept apart from the upright ones.
  static DecodedImagePtr resampled_transposed(const DecodedImagePtr& image, const ResampleKey& key,
                                              const std::vector<BoxWeights>& columns,
                                              const std::vector<BoxWeights>& rows);

  DecodedImage(Private, uint32_t width, uint32_t height, ImageKind kind,
               std::variant<std::vector<uint8_t>, SharedBytes> bytes);
  DecodedImage(const DecodedImage&) = delete;
  DecodedImage& operator=(const DecodedImage&) = delete;

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  ImageKind kind() const { return kind_; }
  // The kind its pixels sample as: Mask for MaskBits, else its own.
  ImageKind sample_kind() const { return kind_ == ImageKind::MaskBits ? ImageKind::Mask : kind_; }
  size_t pixel_bytes() const { return image_kind_bytes(kind_); }
  size_t stride() const { return static_cast<size_t>(image_row_bytes(kind_, width_)); }
  // Exactly height x stride bytes.
  const uint8_t* data() const { return data_; }
  uint64_t byte_size() const { return uint64_t{height_} * stride(); }
  const uint8_t* row(uint32_t y) const { return data_ + size_t{y} * stride(); }
  // Row y as sample bytes: the row itself, or for MaskBits its coverage
  // bytes made in `scratch`.
  const uint8_t* sample_row(uint32_t y, std::vector<uint8_t>& scratch) const;
  // The coverage of MaskBits pixel (x, y), 0 or 255.
  uint8_t bit_coverage(uint32_t x, uint32_t y) const {
    return (row(y)[x >> 3] >> (7 - (x & 7)) & 1) ? 255 : 0;
  }
  bool opaque() const { return kind_ == ImageKind::Gray || kind_ == ImageKind::Rgb; }

  // Copies held now.
  size_t copy_count() const;

 private:
  struct Copy {
    bool resampled = false;
    bool transposed = false;
    uint32_t fx = 0;
    uint32_t fy = 0;
    ResampleKey key{};
    DecodedImagePtr image;
  };
  DecodedImagePtr find_copy(const Copy& wanted) const;
  void keep_copy(Copy copy) const;

  uint32_t width_;
  uint32_t height_;
  ImageKind kind_;
  std::variant<std::vector<uint8_t>, SharedBytes> bytes_;
  const uint8_t* data_ = nullptr;
  mutable std::mutex copies_mutex_;
  mutable std::vector<Copy> copies_;  // oldest first
};

// The image reduction passes, each one piece of a copy so that the pieces
// can run on the worker pool.
// One output row of a reduction by whole factors: the rounded average of
// each fx x fy block of `source` (boxes at the right and bottom edges are
// smaller). `out` holds ceil(W / fx) pixels.
void reduce_box_rows(const DecodedImage& source, uint32_t fx, uint32_t fy, uint32_t y, uint8_t* out);

}  // namespace kx
