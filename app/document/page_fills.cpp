// The paper under a rectangle rebuilt from what lies around it, and images
// drawn over page rectangles: the pieces the erase tool and image-text edits
// cover a spot with.

#include "page_fills.h"

#include "base/content_operators.h"
#include "grain_noise.h"
#include "in_strips.h"
#include "pdf_document.h"
#include "pixel_medians.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// One side's colours as channel planes, with weight 0 where the side has
// none, so the fill's inner loop has no branch per side.
struct SidePlane {
  std::vector<double> red, green, blue, present;

  explicit SidePlane(const std::vector<std::optional<QRgb>>& colours)
      : red(colours.size()), green(colours.size()), blue(colours.size()), present(colours.size()) {
    for (size_t i = 0; i < colours.size(); ++i) {
      if (!colours[i])
        continue;
      red[i] = qRed(*colours[i]);
      green[i] = qGreen(*colours[i]);
      blue[i] = qBlue(*colours[i]);
      present[i] = 1;
    }
  }
};

int clampChannel(double value) { return int(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

QImage blendFill(const PdfDocument& document, int page, const QRectF& rect, double scale) {
  const QRectF pb = document.pageBox(page);
  const QRectF r = rect.normalized().intersected(pb);
  if (r.width() < 0.5 || r.height() < 0.5 || !(scale > 0))
    return {};
  // Far enough out to miss the marks' own anti-aliased edges.
  const double margin = std::max(std::min(r.width(), r.height()) * 0.08, 2.5);
  const QRectF e = r.adjusted(-margin, -margin, margin, margin).intersected(pb);
  const int left = int(std::floor((e.left() - pb.left()) * scale));
  const int top = int(std::floor((e.top() - pb.top()) * scale));
  const QRect pixels(left, top, std::max(int(std::ceil(e.width() * scale)), 1),
                     std::max(int(std::ceil(e.height() * scale)), 1));
  const QImage image = document.render(page, scale, pixels, false).convertToFormat(QImage::Format_RGB32);
  if (image.isNull())
    return {};
  const int iw = image.width();
  const int ih = image.height();

  const int x0 = std::clamp(int(std::lround((r.left() - pb.left()) * scale)) - left, 0, iw);
  const int y0 = std::clamp(int(std::lround((r.top() - pb.top()) * scale)) - top, 0, ih);
  // A rectangle reaching within half a pixel of the page's far edge takes
  // the last, partly covered pixels too: they are no surroundings.
  const int x1 = (pb.right() - r.right()) * scale < 0.5
                     ? iw
                     : std::max(std::min(iw, int(std::lround((r.right() - pb.left()) * scale)) - left), x0 + 1);
  const int y1 = (pb.bottom() - r.bottom()) * scale < 0.5
                     ? ih
                     : std::max(std::min(ih, int(std::lround((r.bottom() - pb.top()) * scale)) - top), y0 + 1);
  const int dw = x1 - x0;
  const int dh = y1 - y0;
  const int half = std::max(std::min(dw, dh) / 10, 2);
  const int depth = std::max(int(scale * margin * 0.7), 2);

  using Side = std::vector<std::optional<QRgb>>;
  const Side none(size_t(std::max(dw, dh)));
  const Side leftColours = x0 >= 1 ? slidingBandMedians(image, true, x0 - depth, x0, y0, dh, half) : none;
  const Side rightColours = x1 < iw ? slidingBandMedians(image, true, x1, x1 + depth, y0, dh, half) : none;
  const Side topColours = y0 >= 1 ? slidingBandMedians(image, false, y0 - depth, y0, x0, dw, half) : none;
  const Side bottomColours = y1 < ih ? slidingBandMedians(image, false, y1, y1 + depth, x0, dw, half) : none;

  // The grain's size: how much neighbouring pixels just above differ.
  CountMedian<256> steps;
  for (int y = std::max(y0 - depth, 0); y < y0; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = x0; x < x1 - 1 && x + 1 < iw; ++x)
      steps.add(std::abs(pixelGray(row[x]) - pixelGray(row[x + 1])));
  }
  const double grain = steps.size() > 0 ? std::min(steps.median() / 1.13, 12.0) : 0.0;

  // Each side counts by the inverse of its distance; the rows are filled
  // in strips on a few threads, each strip's grain continuing the sequence
  // where the rows above it leave it.
  const SidePlane leftPlane(leftColours), rightPlane(rightColours), topPlane(topColours),
      bottomPlane(bottomColours);
  std::vector<double> fromLeft(static_cast<size_t>(dw)), fromRight(static_cast<size_t>(dw));
  uint64_t columnsWithTopOrBottom = 0;
  for (int l = 0; l < dw; ++l) {
    fromLeft[size_t(l)] = 1.0 / (l + 1);
    fromRight[size_t(l)] = 1.0 / (dw - l);
    if (topPlane.present[size_t(l)] > 0 || bottomPlane.present[size_t(l)] > 0)
      ++columnsWithTopOrBottom;
  }
  const bool grainy = grain > 0.3;
  // The grain draws of a row: one per pixel that gets a colour.
  const auto drawsInRow = [&](int k) -> uint64_t {
    if (!grainy)
      return 0;
    return leftPlane.present[size_t(k)] > 0 || rightPlane.present[size_t(k)] > 0 ? uint64_t(dw)
                                                                                 : columnsWithTopOrBottom;
  };

  QImage out(dw, dh, QImage::Format_RGB32);
  // Taken once here: scanLine() on the threads would each detach the image.
  uchar* const bits = out.bits();
  const qsizetype bytesPerLine = out.bytesPerLine();
  inStrips(dh, qsizetype(dw) * dh, [&](qsizetype first, qsizetype last) {
    GrainNoise noise;
    uint64_t before = 0;
    for (int k = 0; k < int(first); ++k)
      before += drawsInRow(k);
    noise.skip(before);
    for (int k = int(first); k < int(last); ++k) {
      auto* row = reinterpret_cast<QRgb*>(bits + k * bytesPerLine);
      const size_t kk = size_t(k);
      const double fromTop = 1.0 / (k + 1);
      const double fromBottom = 1.0 / (dh - k);
      const double leftWeight = leftPlane.present[kk];
      const double rightWeight = rightPlane.present[kk];
      for (int l = 0; l < dw; ++l) {
        const size_t ll = size_t(l);
        const double a = leftWeight * fromLeft[ll];
        const double b = rightWeight * fromRight[ll];
        const double c = topPlane.present[ll] * fromTop;
        const double d = bottomPlane.present[ll] * fromBottom;
        const double weight = a + b + c + d;
        if (weight <= 0) {
          row[l] = qRgb(255, 255, 255);
          continue;
        }
        const double n = grainy ? noise.next(grain) : 0.0;
        const double red = leftPlane.red[kk] * a + rightPlane.red[kk] * b + topPlane.red[ll] * c +
                           bottomPlane.red[ll] * d;
        const double green = leftPlane.green[kk] * a + rightPlane.green[kk] * b + topPlane.green[ll] * c +
                             bottomPlane.green[ll] * d;
        const double blue = leftPlane.blue[kk] * a + rightPlane.blue[kk] * b + topPlane.blue[ll] * c +
                            bottomPlane.blue[ll] * d;
        row[l] = qRgb(clampChannel(red / weight + n), clampChannel(green / weight + n),
                      clampChannel(blue / weight + n));
      }
    }
  });
  return out;
}

bool placeImage(PdfDocument& document, int page, const QRectF& rect, const QImage& image) {
  QMutexLocker lock(&document.engineMutex());
  KxDocument* const engine = document.handle();
  if (!engine || page < 0 || page >= document.pageCount() || image.isNull())
    return false;
  const auto fail = [&document] {
    document.setLastError(engineErrorText());
    return false;
  };
  const bool alpha = image.hasAlphaChannel();
  const QImage pixels = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  const KxObjPtr stored(kx_doc_add_image_pixels(engine, pixels.width(), pixels.height(), alpha ? 4 : 3,
                                                pixels.constBits(), size_t(pixels.bytesPerLine()), 0, 0));
  if (!stored)
    return fail();
  const QByteArray name =
      takeEngineText(kx_doc_page_add_resource(engine, page, "XObject", nullptr, stored.get())).toUtf8();
  if (name.isEmpty())
    return fail();
  // The image's unit square stood upright on the rectangle as displayed,
  // then taken into the page's own space.
  const QRectF target = rect.normalized();
  const KxMatrix place{float(target.width()), 0, 0, float(-target.height()), float(target.left()),
                       float(target.bottom())};
  const KxMatrix toPage = document.pageTransform(page);
  const KxMatrix m = kx_matrix_concat(&place, &toPage);
  const QByteArray content = "q " + pdfNumber(m.a) + ' ' + pdfNumber(m.b) + ' ' + pdfNumber(m.c) + ' ' +
                             pdfNumber(m.d) + ' ' + pdfNumber(m.e) + ' ' + pdfNumber(m.f) + " cm /" + name +
                             " Do Q\n";
  if (!document.appendContent(page, content, true))
    return fail();
  return true;
}
