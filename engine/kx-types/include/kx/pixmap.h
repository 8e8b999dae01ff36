// The engine's one raster type: 8-bit samples with their geometry, colour
// model and resolution. Every buffer made here is checked against Limits
// before it is reserved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kx/limits.h"
#include "kx/result.h"

namespace kx {

// Colour model of a pixmap: a tag, plus a component count for Other.
class ColorKind {
 public:
  // The values are fixed: they cross the C interface.
  enum class Tag : uint8_t { Gray = 0, Rgb = 1, Cmyk = 2, Lab = 3, Other = 4 };

  static constexpr ColorKind gray() { return {Tag::Gray, 1}; }
  static constexpr ColorKind rgb() { return {Tag::Rgb, 3}; }
  static constexpr ColorKind cmyk() { return {Tag::Cmyk, 4}; }
  static constexpr ColorKind lab() { return {Tag::Lab, 3}; }
  static constexpr ColorKind other(uint8_t components) { return {Tag::Other, components}; }

  constexpr Tag tag() const { return tag_; }
  constexpr uint8_t components() const { return components_; }
  // "Gray", "Rgb", "Cmyk", "Lab" or "Other(n)", as messages show it.
  std::string name() const;

  constexpr bool operator==(const ColorKind&) const = default;

 private:
  constexpr ColorKind(Tag tag, uint8_t components) : tag_(tag), components_(components) {}

  Tag tag_;
  uint8_t components_;
};

// `height` rows of `stride` bytes; a pixel is `channels` consecutive bytes:
// the kind's colour components, then alpha when `alpha` is set. A pixmap
// with height 0 has an empty buffer (callers may install rows of their own).
struct Pixmap {
  std::vector<uint8_t> data;
  size_t stride = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  // Carried along for the subsystems that give them a meaning; 0 when made here.
  int32_t x = 0;
  int32_t y = 0;
  uint32_t xres = 72;
  uint32_t yres = 72;
  ColorKind kind = ColorKind::gray();
  bool alpha = false;
  uint8_t channels = 1;

  // A zero-filled pixmap after the channel, pixel, size and allocation
  // checks, in that order. (`new` is a keyword, hence `create`.)
  static Result<Pixmap> create_limited(uint32_t width, uint32_t height, ColorKind kind, bool alpha,
                                       const Limits& limits);
  static Result<Pixmap> create(uint32_t width, uint32_t height, ColorKind kind, bool alpha) {
    return create_limited(width, height, kind, alpha, Limits::defaults());
  }

  // Adopts `data` without copying; its length must be exactly
  // width x channels x height. The buffer is released on failure.
  static Result<Pixmap> from_data(std::vector<uint8_t>&& data, uint32_t width, uint32_t height, ColorKind kind,
                                  bool alpha);

  // Flattened onto white (no ink for Cmyk), without the alpha channel.
  Result<Pixmap> without_alpha() const;
  // RGB without alpha; Lab and Other are unsupported.
  Result<Pixmap> to_rgb() const;

  std::span<uint8_t> row(uint32_t r) { return {data.data() + r * stride, stride}; }
  std::span<const uint8_t> row(uint32_t r) const { return {data.data() + r * stride, stride}; }

  bool operator==(const Pixmap&) const = default;
};

}  // namespace kx
