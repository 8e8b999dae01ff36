// The bytes of one clip mask: a rectangle's coverage, a glyph mask's rows
// copied; the path's rasterisation is the canvas's own (it uses its
// rasteriser).
#pragma once

#include <cstdint>
#include <vector>

#include "kx/geometry.h"
#include "kx/render/canvas_records.h"

namespace kx {

// Whether the rectangle's coverage is 255 on every pixel of `r`.
bool rect_covers_fully(const Rect& rr, const IRect& r);

// The coverage of rectangle `rr` (edges as rect_for_coverage gives them)
// over area `r` into `mask`, `scratch_row` lending the column bytes.
void fill_rect_mask(const Rect& rr, const IRect& r, std::vector<uint8_t>& scratch_row, std::vector<uint8_t>& mask);

// The rows of `shape` within `r` into the zeroed `mask` (r's size).
void copy_mask_shape(const MaskShape& shape, const IRect& r, uint8_t* mask);

}  // namespace kx
