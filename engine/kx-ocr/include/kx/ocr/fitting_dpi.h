// The resolution a page is rendered at for recognition, lowered where the
// raster would not fit what recognition takes: asked for at up to 2400 dpi,
// an A4 page would be a 557-megapixel raster, refused only after 1.7 GB of
// RGB had been drawn.
#pragma once

namespace kx::ocr {

// The largest resolution, at most `dpi`, at which a page of `width` x
// `height` points, each side rounded to the nearest pixel, is at most
// kMaxOcrSide pixels a side and kMaxOcrPixels pixels in all; `dpi` itself
// when it fits or the sides are not positive and finite.
double fitting_ocr_dpi(double width, double height, double dpi);

}  // namespace kx::ocr
