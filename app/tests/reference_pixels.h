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

// The neighbourhood-tolerant comparison: each pixel against the nearest
// matching reference pixel within one pixel (in reference_pixels.cpp,
// compiled optimised into kestrel_test_pixels).
struct Difference {
  double shareOver16 = 0;
  int flatMax = 0;
};

Difference compareToReference(const QImage& ours, const QImage& reference);
