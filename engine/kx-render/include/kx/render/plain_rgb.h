// Bands drawn straight onto RGB rows: when every item of a batch is an
// opaque solid colour in the Normal mode, with no group or mesh and no
// clip but to rectangles on whole pixels, each pixel is the colour blended
// over what lies there by the item's coverage, channel by channel, exactly
// as a canvas blends it over its opaque RGBA pixels. Such a band needs no
// canvas cleared and then converted to RGB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "kx/geometry.h"
#include "kx/render/display_item.h"

namespace kx {

class BandStop;

// Whether every item draws an opaque solid colour in the Normal mode (a
// fill without soft mask or mask paint, or a glyph), clips to a rectangle
// on whole pixels or pops a clip: no group, no mesh, no other clip.
bool draws_plain_rgb(std::span<const DisplayItem> items);

// Draws the items (only those at `chosen` when given) onto the rows of
// `area` in order, as a canvas over `area` would: `rows` holds device row
// area.y0 from column 0, `stride` bytes a row, 3 bytes a pixel, and
// area.x0 is 0. Looks at `stop` every BandStop::kItemsPerLook items and
// inside huge paths; false when it stopped, the rows then holding part of
// the band.
bool draw_plain_rgb(std::span<const DisplayItem> items, const std::vector<uint32_t>* chosen, const IRect& area,
                    bool anti_alias, uint8_t* rows, size_t stride, BandStop& stop);

}  // namespace kx
