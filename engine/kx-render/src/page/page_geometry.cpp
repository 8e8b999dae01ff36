// Page sizes in device pixels and the memory a page render may take.
#include <algorithm>
#include <cmath>
#include <string>

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/float_to_int.h"
#include "kx/render/renderer.h"

namespace kx {

namespace {

// This is 2^20, so two sides at the bound multiply to 2^40 and the byte count in
// check_page_pixmap_budget fits 64 bits.
constexpr uint32_t kMaxPixmapSide = 1048576;

std::string whole_number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

}  // namespace

// Gives the whole-pixel box that the transformed rect covers, at least one pixel on each side.
// Non-finite corners are refused first, since the range comparison further down would let a NaN
// through.
Result<IRect> device_box(const Rect& rect, const Matrix& m) {
  const Rect q = m.transform_rect(rect);
  if (!std::isfinite(q.x0) || !std::isfinite(q.y0) || !std::isfinite(q.x1) || !std::isfinite(q.y1)) {
    return Error::invalid_argument("non-finite page transform");
  }
  // The 0.001 slack keeps float noise from adding a row or column: a right edge of 612.0004
  // becomes ceil(611.9994) = 612 rather than 613, and a left edge of -0.0004 floors to 0 rather
  // than -1.
  const double x0 = std::floor(double{q.x0} + 0.001);
  const double y0 = std::floor(double{q.y0} + 0.001);
  const double x1 = std::ceil(double{q.x1} - 0.001);
  const double y1 = std::ceil(double{q.y1} - 0.001);
  constexpr double kMax = 1073741824.0;
  if (std::fabs(x0) > kMax || std::fabs(y0) > kMax || std::fabs(x1) > kMax || std::fabs(y1) > kMax) {
    return Error::limit("page too large: " + whole_number(x1 - x0) + "x" + whole_number(y1 - y0) + " pixels");
  }
  const auto ix0 = saturating_cast<int32_t>(x0);
  const auto iy0 = saturating_cast<int32_t>(y0);
  const auto ix1 = saturating_cast<int32_t>(x1);
  const auto iy1 = saturating_cast<int32_t>(y1);
  // An empty rect still yields a pixel: with both x edges at 10 the box runs from 10 to 11.
  return IRect{ix0, iy0, std::max(ix1, ix0 + 1), std::max(iy1, iy0 + 1)};
}

// The side check has to come first, because it is what bounds the product computed after it.
Status check_page_pixmap_budget(uint32_t width, uint32_t height, uint32_t channels, uint64_t buffer_bytes,
                                const Limits& limits) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (width > kMaxPixmapSide || height > kMaxPixmapSide) {
    return Error::limit("page pixmap " + size + " is too large (more than " + std::to_string(kMaxPixmapSide) +
                        " pixels on a side)");
  }
  const uint64_t pixels = uint64_t{width} * height * channels;  // at most 2^40 * 4
  // Saturates rather than wraps, so a huge buffer_bytes still fails the comparison with the limit.
  const uint64_t needed = buffer_bytes > UINT64_MAX - pixels ? UINT64_MAX : buffer_bytes + pixels;
  // A larger alloc_limit is cut to 2 GiB.
  const uint64_t limit = std::min(limits.alloc_limit, uint64_t{1} << 31);
  if (needed > limit) {
    return Error::limit("page pixmap " + size + " is too large (" + std::to_string(needed >> 20) +
                        " MiB with render buffers; limit " + std::to_string(limit >> 20) + " MiB)");
  }
  return limits.check_pixels(width, height);
}

// Takes the same box as draw_page does when no matrix is given, so both arrive at the same size
// for a scale.
Result<std::pair<uint32_t, uint32_t>> page_pixel_size(const Document& doc, uint64_t index, float scale) {
  Result<Page> page = doc.page(index);
  if (!page) return page.error();
  Result<IRect> box = device_box(page->crop_box, page->device_matrix(scale));
  if (!box) return box.error();
  return std::pair{static_cast<uint32_t>(box->width()), static_cast<uint32_t>(box->height())};
}

}  // namespace kx
