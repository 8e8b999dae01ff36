// The geometry of a page record as the page functions of the C interface
// report it: its display size and its five boxes.
#pragma once

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/geometry.h"
#include "kx/result.h"

namespace kx::capi {

struct DisplaySize {
  float width = 0;
  float height = 0;
};

// The crop box's size times the user unit, swapped for quarter turns.
DisplaySize display_size(const Page& page);

// Box `which`: 0 MediaBox, 1 CropBox, 2 BleedBox, 3 TrimBox, 4 ArtBox.
// Boxes 2 to 4 come from the page dictionary itself, clipped to the media
// box; a missing, unreadable, malformed or empty one gives the crop box.
// Any other `which`: "box {which}: expected 0..=4".
Result<Rect> page_box(const Document& doc, const Page& page, int which);

// The shown page in display space at scale 1.
Rect display_bounds(const Page& page);

// Display space back to page space; the identity when the display matrix
// has no inverse.
Matrix display_to_page(const Page& page);

}  // namespace kx::capi
