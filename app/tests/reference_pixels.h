#pragma once
// Page pixels held against an independent renderer's: pdftoppm's PPM output
// read back, and the neighbourhood-tolerant comparison (each pixel against
// the nearest matching reference pixel within one pixel; the share of pixels
// off by more than 16 levels, and the largest difference where both images
// are flat).

#include <QImage>
#include <algorithm>
#include <cstdlib>

inline QImage readPpm(const QByteArray& bytes) {
  QImage image;
  image.loadFromData(bytes, "PPM");
  return image.convertToFormat(QImage::Format_RGB32);
}

inline int channelGap(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

inline bool flatAround(const QImage& image, int x, int y) {
  const QRgb centre = image.pixel(x, y);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (image.pixel(x + dx, y + dy) != centre)
        return false;
  return true;
}

// The neighbourhood-tolerant comparison: each pixel against the nearest
// matching reference pixel within one pixel.
struct Difference {
  double shareOver16 = 0;
  int flatMax = 0;
};

inline Difference compareToReference(const QImage& ours, const QImage& reference) {
  Difference result;
  qint64 over = 0;
  const int width = std::min(ours.width(), reference.width());
  const int height = std::min(ours.height(), reference.height());
  for (int y = 1; y < height - 1; ++y)
    for (int x = 1; x < width - 1; ++x) {
      int best = 255;
      for (int dy = -1; dy <= 1 && best; ++dy)
        for (int dx = -1; dx <= 1 && best; ++dx)
          best = std::min(best, channelGap(ours.pixel(x, y), reference.pixel(x + dx, y + dy)));
      over += best > 16;
      if (flatAround(ours, x, y) && flatAround(reference, x, y))
        result.flatMax = std::max(result.flatMax, channelGap(ours.pixel(x, y), reference.pixel(x, y)));
    }
  result.shareOver16 = double(over) / double(std::max((width - 2) * (height - 2), 1));
  return result;
}
