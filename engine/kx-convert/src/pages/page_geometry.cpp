/*
 * Works out a page's pixel size at a given resolution and the matrix that fits the page to it. The
 * sides come from the crop box and are rounded to whole pixels; the scale is then derived back
 * from the rounded size, so the two axes may scale slightly differently. A crop box without
 * finite, positive sides takes its size from page_pixel_size instead.
 */
#include "kx/convert/page_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/render/renderer.h"

namespace kx::conversion {
namespace {

uint32_t saturate_u32(double value) {
  // Written as a negation so that NaN also gives 0; casting an out-of-range double would be
  // undefined.
  if (!(value > 0)) return 0;
  return value >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(value);
}

// Pixels over side length. A size too large for a float to hold exactly is
// nudged up by 1/64, so that the scaled side never ends short of the last
// whole pixel.
double axis_scale(uint32_t pixels, double side) {
  double size = static_cast<float>(pixels);
  // Floats hold whole numbers exactly up to 16777216, so 16777217 pixels become 16777216 and then
  // gain 1/64.
  if (size < static_cast<double>(pixels)) size += 1.0 / 64;
  return size / side;
}

}  // namespace

Result<PageGeometry> page_render_geometry(const Document& doc, uint64_t page_index, float resolution) {
  KX_TRY_ASSIGN(const Page page, doc.page(page_index));
  const Rect& crop = page.crop_box;
  double width = (static_cast<double>(crop.x1) - crop.x0) * page.user_unit;
  double height = (static_cast<double>(crop.y1) - crop.y0) * page.user_unit;
  if (page.rotation == 90 || page.rotation == 270) std::swap(width, height);
  const double scale = static_cast<double>(resolution) / 72.0;

  PageGeometry geometry;
  if (std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0) {
    // A side of 595.276 at resolution 72 gets 595 pixels and a scale of 595/595.276; a tiny side
    // still gets one pixel.
    geometry.width = saturate_u32(std::max(1.0, std::floor(width * scale + 0.5)));
    geometry.height = saturate_u32(std::max(1.0, std::floor(height * scale + 0.5)));
    const double sx = axis_scale(geometry.width, width);
    const double sy = axis_scale(geometry.height, height);
    geometry.matrix = Matrix::concat(page.device_matrix(1.0f),
                                     Matrix::scale(static_cast<float>(sx), static_cast<float>(sy)));
    return geometry;
  }
  const auto scale_f = static_cast<float>(scale);
  KX_TRY_ASSIGN(const auto size, page_pixel_size(doc, page_index, scale_f));
  geometry.width = size.first;
  geometry.height = size.second;
  geometry.matrix = page.device_matrix(scale_f);
  return geometry;
}

}  // namespace kx::conversion
