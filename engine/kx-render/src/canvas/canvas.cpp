/*
 * Sets up a canvas, tracks whether drawing must stop, and hands the finished pixels back. A canvas
 * starts with one base layer for its own pixels and one clip entry covering its frame; groups and
 * nested clips stack above these. create fills a new buffer, for_band adopts the caller's, and
 * into_pixels closes open groups before giving the base buffer away.
 */
#include "kx/render/canvas.h"

#include <algorithm>
#include <cstring>

#include "kx/render/band_stop.h"
#include "kx/render/byte_math.h"
#include "kx/render/span_blend.h"
#include "span_compositor.h"

namespace kx {

Canvas::Canvas(int32_t x, int32_t y, uint32_t width, uint32_t height, bool anti_alias)
    : width_(width), x_(x), y_(y), height_(height), anti_alias_(anti_alias) {
  frame_ = rect();
  ClipEntry own;
  own.rect = frame_;
  clips_.push_back(std::move(own));
  set_frame(frame_);
}

// The frame holds at least the canvas itself. Only the bottom clip entry is updated, and a nested
// clip takes its frame from its parent when pushed, so clips already pushed keep the old frame.
void Canvas::set_frame(const IRect& frame) {
  frame_ = IRect::unite(frame, rect());
  if (clips_.empty()) return;
  ClipEntry& own = clips_.front();
  own.frame = frame_;
  own.area = Rect{static_cast<float>(frame_.x0), static_cast<float>(frame_.y0), static_cast<float>(frame_.x1),
                  static_cast<float>(frame_.y1)};
}

// Once true, the answer stays true and the stop source is not asked again.
bool Canvas::stop_now() {
  if (!stopped_ && stop_ && stop_->requested()) stopped_ = true;
  return stopped_;
}

// The first error is the one kept; drawing stops either way.
void Canvas::fail(Error error) {
  if (!failure_) failure_ = std::move(error);
  stopped_ = true;
}

Canvas Canvas::create(int32_t x, int32_t y, uint32_t width, uint32_t height, bool anti_alias, uint32_t fill) {
  Canvas c(x, y, width, height, anti_alias);
  Layer base;
  base.rect = c.rect();
  const size_t pixels = size_t{width} * height;
  const uint8_t b0 = fill & 0xFF;
  // Four equal bytes, such as 0xFFFFFFFF, are filled in one go; 0xFF000000 needs the pixel loop.
  if (fill == b0 * 0x01010101u) {
    base.pixels.assign(pixels * 4, b0);
  } else {
    base.pixels.resize(pixels * 4);
    const uint8_t px[4] = {static_cast<uint8_t>(fill), static_cast<uint8_t>(fill >> 8),
                           static_cast<uint8_t>(fill >> 16), static_cast<uint8_t>(fill >> 24)};
    for (size_t i = 0; i < pixels; ++i) std::memcpy(base.pixels.data() + 4 * i, px, 4);
  }
  c.layers_.push_back(std::move(base));
  return c;
}

Result<Canvas> Canvas::for_band(int32_t x, int32_t y, uint32_t width, uint32_t height, bool anti_alias,
                                std::vector<uint8_t> pixels) {
  // The canvas indexes the buffer by its own size: a buffer of any other
  // length would be read or written outside its end.
  const uint64_t need = uint64_t{width} * height * 4;
  if (pixels.size() != need) {
    return Error::invalid_argument("band buffer holds " + std::to_string(pixels.size()) + " bytes, " +
                                   std::to_string(need) + " expected");
  }
  if (int64_t{x} + width > INT32_MAX || int64_t{y} + height > INT32_MAX) {
    return Error::invalid_argument("band lies beyond the device coordinate range");
  }
  Canvas c(x, y, width, height, anti_alias);
  Layer base;
  base.rect = c.rect();
  // The bytes are taken as they stand, without clearing them to a background.
  base.pixels = std::move(pixels);
  c.layers_.push_back(std::move(base));
  return c;
}

std::vector<uint8_t> Canvas::into_pixels() && {
  while (!groups_.empty()) end_group();
  Layer& base = layers_.front();
  if (base.pixels.empty()) base.pixels.assign(size_t{width_} * height_ * 4, 0);
  return std::move(base.pixels);
}

void Canvas::allocate(Layer& layer) {
  // A buffer that exists keeps its contents, so a repeated call does not wipe the layer.
  if (layer.pixels.empty()) {
    layer.pixels.assign(static_cast<size_t>(layer.rect.width()) * static_cast<size_t>(layer.rect.height()) * 4, 0);
  }
}

void Canvas::note_layer_bytes() {
  uint64_t total = 0;
  // Starts at 1 because the base layer is not counted.
  for (size_t i = 1; i < layers_.size(); ++i) total += layers_[i].pixels.size();
  peak_layer_bytes_ = std::max(peak_layer_bytes_, total);
}

}  // namespace kx
