/*
 * Lowers a requested resolution just far enough that a page, measured in points of 1/72 inch,
 * stays within the side and pixel limits for OCR.
 */
#include "kx/ocr/fitting_dpi.h"

#include <algorithm>
#include <cmath>

#include "kx/ocr/recognize.h"

namespace kx::ocr {
namespace {

bool fits(double width, double height, double dpi) {
  const double w = std::floor(width * dpi / 72 + 0.5), h = std::floor(height * dpi / 72 + 0.5);
  return w <= kMaxOcrSide && h <= kMaxOcrSide && w * h <= static_cast<double>(kMaxOcrPixels);
}

}  // namespace

double fitting_ocr_dpi(double width, double height, double dpi) {
  // Written as a negation so that NaN sizes also take the early return.
  if (!(width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height) && dpi > 0) || fits(width, height, dpi)) {
    return dpi;
  }
  const double scale = dpi / 72;
  const double by_side = kMaxOcrSide / (std::max(width, height) * scale);
  // Pixels grow with the square of the resolution: four times too many halve it.
  const double by_area = std::sqrt(static_cast<double>(kMaxOcrPixels) / (width * scale * height * scale));
  double fitted = dpi * std::min(by_side, by_area);
  // Rounding the sides to whole pixels may still overshoot by a pixel.
  while (fitted > 0 && !fits(width, height, fitted)) fitted *= 0.999;
  return fitted;
}

}  // namespace kx::ocr
