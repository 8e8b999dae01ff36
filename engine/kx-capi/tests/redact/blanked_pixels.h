// The check of one redacted image against its source, as pdfimages writes
// both: the samples of every pixel whose centre lies in an area hold the
// blank value, all others the source's.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "../support/render_fixtures.h"
#include "evidence_page.h"

namespace kx::capi_test {

struct BlankedPixels {
  int covered = 0;  // pixels whose centres lie in an area
  int wrong = 0;    // samples that are not what they should be
};

// `blank` is what a covered sample must hold; kept ones may differ from
// the source's by the image's tolerance. The first few wrong samples are
// reported as failures.
inline BlankedPixels blanked_pixels(const DecodedPng& source, const DecodedPng& redacted, const PlacedImage& image,
                                    const std::function<bool(float, float)>& in_area, int blank) {
  BlankedPixels result;
  if (source.width != image.width || source.height != image.height || redacted.width != image.width ||
      redacted.height != image.height) {
    ADD_FAILURE() << image.what << ": " << redacted.width << " x " << redacted.height << " pixels";
    result.wrong = 1;
    return result;
  }
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      float px, py;
      pixel_centre(image, x, y, px, py);
      const bool in = in_area(px, py);
      result.covered += in;
      for (uint32_t c = 0; c < image.channels; ++c) {
        const size_t at = (size_t{y} * image.width + x) * image.channels + c;
        const int now = redacted.pixels[at];
        const int want = in ? blank : source.pixels[at];
        if (std::abs(now - want) > (in ? 0 : image.tolerance) && result.wrong++ < 3) {
          ADD_FAILURE() << image.what << " pixel " << x << "," << y << " channel " << c << ": " << now << " where "
                        << want << (in ? " (covered)" : " (kept)");
        }
      }
    }
  }
  return result;
}

}  // namespace kx::capi_test
