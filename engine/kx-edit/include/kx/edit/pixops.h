// Scan tools on 8-bit pixmaps: the paper of a scan whitened, the slant of
// its text lines measured, and a pixmap turned about its centre to level
// them. Plain functions with no state; several threads may run them at once
// on different pixmaps. Luminance inversion for dark pages is kx-render's
// invert_luminance_row.
#pragma once

#include <cstdint>
#include <vector>

#include "kx/pixmap.h"
#include "kx/result.h"

namespace kx {

// One byte a pixel, rows packed, 0 black and 255 white: the first sample,
// or (77 R + 150 G + 29 B + 128) / 256 for 3 or 4 channels not of kind Gray;
// 2 and 4 channels add 255 minus the last sample (alpha), capped at 255,
// which lays premultiplied colour over white paper.
std::vector<uint8_t> gray_plane(const Pixmap& pixmap);

// Whitens the paper in place: each 32 x 32 tile's background (the brightest
// gray more than 2 % of its pixels reach, then the largest of its 3 x 3
// neighbourhood, at least 64) is stretched to white, samples at or below
// 40/255 of it become black, and the rest spread linearly between. Alpha
// and the bytes past each row's pixels are kept; colours stay premultiplied.
void clean_scan(Pixmap& pixmap);

// A dark cell of the reduced page, centred on the middle of that image.
struct SkewPoint {
  float x = 0;
  float y = 0;
};

// The cells of `width` x `height` (row-major) darker than `threshold`, in
// that order, at (column - width / 2, row - height / 2).
std::vector<SkewPoint> dark_points(const std::vector<uint8_t>& reduced, uint32_t width, uint32_t height,
                                   uint32_t threshold);

// How sharply the points fall into `bins` parallel lines at `degrees`: the
// sum of the squared counts of the projections (points beyond the last bin
// are dropped, those before the first counted in it).
double skew_score(uint32_t bins, const std::vector<SkewPoint>& points, float degrees);

// The angle of the text lines in degrees, positive when they rise toward the
// right, in steps of 0.1 within -15..15; 0 when the page is too small, has
// too little or too much ink, or no angle beats 0 by 2 %. Meant for deskew.
float detect_skew(const Pixmap& pixmap);

// A copy turned about its centre by `degrees` (positive: clockwise on
// screen), sampled bilinearly; what comes from outside is white, or
// transparent with alpha. Same size, stride and kind; the bytes past each
// row's pixels are the input's. Exactly 0 gives the copy itself. A NaN or
// infinite angle fails: "skew angle is not finite".
Result<Pixmap> deskew(const Pixmap& pixmap, float degrees);

}  // namespace kx
