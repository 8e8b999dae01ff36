/*
 * Walks the pixels of a clipped region for the two meters, which differ only in what they gather.
 */
#include "pixel_meters.h"

namespace {

// Calls visit with every pixel of the image within region, row by row.
template <typename Visit>
void forEachPixel(const QImage& image, const QRect& region, Visit visit) {
  // A null image or a region outside it leaves an empty rectangle whose bottom lies above its top,
  // so neither loop runs.
  const QRect inside = region & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x)
      visit(image.pixel(x, y));
  }
}

}  // namespace

int countSealRed(const QImage& image, const QRect& region) {
  int count = 0;
  forEachPixel(image, region, [&count](QRgb pixel) { count += isSealRed(pixel) ? 1 : 0; });
  return count;
}

double meanGrayLevel(const QImage& image, const QRect& region) {
  // 64 bits, since an int could overflow beyond about 8.4 million white pixels.
  qint64 sum = 0;
  qint64 pixels = 0;
  forEachPixel(image, region, [&](QRgb pixel) {
    sum += grayLevel(pixel);
    ++pixels;
  });
  return pixels == 0 ? 0.0 : double(sum) / double(pixels);
}
