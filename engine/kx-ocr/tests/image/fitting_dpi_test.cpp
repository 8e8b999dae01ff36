#include "kx/ocr/fitting_dpi.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kx/ocr/recognize.h"

namespace kx::ocr {
namespace {

TEST(FittingOcrDpi, LowersOnlyWhatWouldNotFit) {
  struct Case {
    double width, height, dpi;
    double low, high;  // the result lies within
  };
  const Case cases[] = {
      {595, 842, 300, 300, 300},         // A4 at 300 dpi fits
      {595, 842, 2400, 1437, 1438.6},    // 557 Mpx: cut by the pixel count
      {14400, 100, 600, 159.9, 160},     // a banner: cut by its long side
      {612, 792, 70, 70, 70},
      {0, 842, 2400, 2400, 2400},        // nothing to fit: left to the page checks
      {NAN, 842, 2400, 2400, 2400},
  };
  for (const Case& c : cases) {
    const double dpi = fitting_ocr_dpi(c.width, c.height, c.dpi);
    EXPECT_GE(dpi, c.low) << c.width << "x" << c.height << " at " << c.dpi;
    EXPECT_LE(dpi, c.high) << c.width << "x" << c.height << " at " << c.dpi;
    if (c.width > 0 && std::isfinite(c.width)) {
      const double w = std::floor(c.width * dpi / 72 + 0.5), h = std::floor(c.height * dpi / 72 + 0.5);
      EXPECT_LE(w, kMaxOcrSide);
      EXPECT_LE(h, kMaxOcrSide);
      EXPECT_LE(w * h, static_cast<double>(kMaxOcrPixels));
    }
  }
}

}  // namespace
}  // namespace kx::ocr
