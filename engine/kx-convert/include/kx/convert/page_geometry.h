// The pixel geometry of one page rendered at a resolution: the matrix from
// page space to pixels and the pixmap size, chosen so that the rotated crop
// box covers exactly the whole pixmap.
#pragma once

#include <cstdint>

#include "kx/geometry.h"
#include "kx/result.h"

namespace kx {
class Document;
}

namespace kx::conversion {

struct PageGeometry {
  Matrix matrix;
  uint32_t width = 0;
  uint32_t height = 0;

  bool operator==(const PageGeometry&) const = default;
};

// Each side of the crop box (times the user unit, swapped for 90 and 270
// degrees) at `resolution` / 72 pixels a point, rounded to the nearest
// whole pixel and at least 1; the matrix stretched a little per axis to
// fill those whole pixels. A page whose sides are not finite and positive
// takes the renderer's own pixel size. Page errors come back unchanged.
Result<PageGeometry> page_render_geometry(const Document& doc, uint64_t page, float resolution);

}  // namespace kx::conversion
