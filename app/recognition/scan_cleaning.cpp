/*
 * Turns a rendered page into the JPEG and the content stream that replace it. Cleaning first
 * gathers brightness statistics, builds one lookup table from them and then maps the pixels
 * through it, to RGB or gray as the share of coloured samples decides. The functions share no
 * state, so each result depends on its arguments alone. The matrix built from the page box is what
 * the content stream carries.
 */
#include "scan_cleaning.h"

#include "base/content_operators.h"

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kMostDpi = 200;
constexpr double kLongestSide = 5000;
constexpr int kJpegQuality = 82;
// A sample counts as coloured above this spread of its channels.
constexpr int kColourSpread = 40;

// The weights add up to 256, so white stays 255 and the result always fits a 256-entry table.
inline int grayOf(const uchar* p) { return (77 * p[0] + 150 * p[1] + 29 * p[2]) >> 8; }

}  // namespace

double scanRenderScale(const QRectF& box) {
  const double longest = std::max(box.width(), box.height());
  // The limit takes over above 1800 points: a side of 3000 gives 120 dpi, a scale of 1.67.
  const double dpi = longest > 0 ? std::min(kMostDpi, kLongestSide * 72 / longest) : kMostDpi;
  return dpi / 72;
}

bool scanSkewCorrected(float degrees) {
  const float size = std::abs(degrees);
  return size > 0.08f && size < 12.0f;
}

ScanLevels scanLevels(const QImage& rgb) {
  ScanLevels levels;
  if (rgb.format() != QImage::Format_RGB888)
    return levels;
  std::array<int, 256> histogram{};
  for (int y = 0; y < rgb.height(); y += 2) {
    const uchar* row = rgb.constScanLine(y);
    for (int x = 0; x < rgb.width(); x += 2) {
      const uchar* p = row + 3 * x;
      ++histogram[grayOf(p)];
      ++levels.samples;
      const auto [low, high] = std::minmax({p[0], p[1], p[2]});
      if (high - low > kColourSpread)
        ++levels.coloured;
    }
  }
  bool p1Found = false;
  qint64 running = 0;
  for (int bin = 0; bin < 256; ++bin) {
    running += histogram[bin];
    if (!p1Found && running * 100 >= qint64(levels.samples)) {
      levels.p1 = bin;
      p1Found = true;
    }
    if (running * 100 >= qint64(levels.samples) * 60) {
      levels.p60 = bin;
      break;
    }
  }
  // With p1 = 30 and p60 = 240, black is 40 and white 228. With 20 and 60 they are 30 and 90,
  // since white stays at least 60 above black.
  levels.black = std::min(levels.p1 + 10, 120);
  // A dark page would otherwise stretch its ink into white.
  levels.white = std::max(levels.p60 - 12, levels.black + 60);
  return levels;
}

std::array<uint8_t, 256> scanToneTable(int black, int white) {
  std::array<uint8_t, 256> table{};
  // At least 1, so equal levels cannot divide by zero.
  const double span = std::max(white - black, 1);
  for (int v = 0; v < 256; ++v) {
    const double t = std::clamp((v - black) / span, 0.0, 1.0);
    // For levels 40 and 228, a value of 134 is halfway and becomes 114, not 127.
    table[v] = uint8_t(std::pow(t, 1.15) * 255);
  }
  return table;
}

QImage cleanScan(const QImage& rgb) {
  if (rgb.isNull() || rgb.format() != QImage::Format_RGB888)
    return {};
  const ScanLevels levels = scanLevels(rgb);
  const std::array<uint8_t, 256> table = scanToneTable(levels.black, levels.white);
  const int width = rgb.width();
  if (levels.keepsColour()) {
    QImage out(rgb.size(), QImage::Format_RGB888);
    if (out.isNull())
      return {};
    for (int y = 0; y < rgb.height(); ++y) {
      const uchar* in = rgb.constScanLine(y);
      uchar* row = out.scanLine(y);
      for (int i = 0; i < 3 * width; ++i)
        row[i] = table[in[i]];
    }
    return out;
  }
  QImage out(rgb.size(), QImage::Format_Grayscale8);
  if (out.isNull())
    return {};
  for (int y = 0; y < rgb.height(); ++y) {
    const uchar* in = rgb.constScanLine(y);
    uchar* row = out.scanLine(y);
    for (int x = 0; x < width; ++x)
      row[x] = table[grayOf(in + 3 * x)];
  }
  return out;
}

QByteArray scanJpeg(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (image.isNull() || !buffer.open(QIODevice::WriteOnly))
    return {};
  // Qt writes a Grayscale8 image as a one-component JPEG.
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(kJpegQuality);
  if (!writer.write(image))
    return {};
  return bytes;
}

KxMatrix scanImageMatrix(const QRectF& box, const KxMatrix& displayToPage) {
  // The unit square's top edge, y = 1, lands on box.y() because display space runs downwards;
  // hence the negative height.
  const KxMatrix place{float(box.width()), 0, 0, float(-box.height()), float(box.x()), float(box.y() + box.height())};
  return kx_matrix_concat(&place, &displayToPage);
}

QByteArray scanPageContent(const KxMatrix& m) {
  // The name must match the XObject key that storeScans writes.
  return "q " + pdfNumber(m.a) + ' ' + pdfNumber(m.b) + ' ' + pdfNumber(m.c) + ' ' + pdfNumber(m.d) + ' ' +
         pdfNumber(m.e) + ' ' + pdfNumber(m.f) + " cm /KestrelScan Do Q\n";
}
