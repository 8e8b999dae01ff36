#include "tests/reference_pixels.h"

namespace {

// Every neighbour the same colour as the pixel (x, y), inside the image.
bool flatAround(const QImage& rgb32, int x, int y) {
  const QRgb centre = reinterpret_cast<const QRgb*>(rgb32.constScanLine(y))[x];
  for (int dy = -1; dy <= 1; ++dy) {
    const QRgb* row = reinterpret_cast<const QRgb*>(rgb32.constScanLine(y + dy));
    for (int dx = -1; dx <= 1; ++dx)
      if (row[x + dx] != centre)
        return false;
  }
  return true;
}

}  // namespace

// The pixels are read through their rows.
Difference compareToReference(const QImage& oursImage, const QImage& referenceImage) {
  const QImage ours = oursImage.convertToFormat(QImage::Format_RGB32);
  const QImage reference = referenceImage.convertToFormat(QImage::Format_RGB32);
  Difference result;
  qint64 over = 0;
  const int width = std::min(ours.width(), reference.width());
  const int height = std::min(ours.height(), reference.height());
  for (int y = 1; y < height - 1; ++y) {
    const QRgb* ourRow = reinterpret_cast<const QRgb*>(ours.constScanLine(y));
    const QRgb* referenceRow = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
    for (int x = 1; x < width - 1; ++x) {
      // Over when no reference pixel around is within 16 levels: the one in
      // the same place, which most often is, is looked at first.
      bool matched = channelGap(ourRow[x], referenceRow[x]) <= 16;
      for (int dy = -1; !matched && dy <= 1; ++dy) {
        const QRgb* around = reinterpret_cast<const QRgb*>(reference.constScanLine(y + dy));
        for (int dx = -1; !matched && dx <= 1; ++dx)
          matched = channelGap(ourRow[x], around[dx + x]) <= 16;
      }
      over += !matched;
      if (flatAround(ours, x, y) && flatAround(reference, x, y))
        result.flatMax = std::max(result.flatMax, channelGap(ourRow[x], referenceRow[x]));
    }
  }
  result.shareOver16 = double(over) / double(std::max((width - 2) * (height - 2), 1));
  return result;
}
