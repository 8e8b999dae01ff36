/*
 * Turns a blur, a radius and a colour into a shadow image that QML loads by URL. SoftShadowImages
 * writes the URLs and puts the provider in the engine; the provider splits the id again, draws the
 * 9-patch on the first request and keeps it in a hash under a mutex. An id ending in a size has
 * that patch expanded afterwards, outside the lock. URLs and drawing clamp to the same limits, so
 * both agree on the margins.
 */
#include "soft_shadow_images.h"

#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// With blur and radius at their limits the patch is 2 * (2 * 256 + 256) + 1 = 1537 pixels a side,
// so side * side still fits an int.
constexpr int kMaxBlur = 256;
constexpr int kMaxRadius = 256;
constexpr int kMaxShape = 4096;

// A normalised Gaussian of support [-blur, blur], so nothing reaches further.
std::vector<float> blurKernel(int blur) {
  std::vector<float> kernel(size_t(2 * blur + 1));
  const float sigma = std::max(0.5f, float(blur) / 2.0f);
  float sum = 0;
  for (int i = -blur; i <= blur; ++i) {
    kernel[size_t(i + blur)] = std::exp(-float(i * i) / (2 * sigma * sigma));
    sum += kernel[size_t(i + blur)];
  }
  // The taps must add up to 1, or the middle of the shadow would lose or gain opacity. Blur 1
  // gives sigma 0.5 and raw weights 0.135, 1, 0.135, which become about 0.107, 0.787, 0.107.
  for (float& weight : kernel)
    weight /= sum;
  return kernel;
}

// One pass of the separable blur, along rows or along columns. Each output
// row gathers its taps in turn over the whole row, the taps that fall
// outside dropped: the inner loops run over contiguous floats, which the
// compiler vectorises (tap by tap with bounds tests, a dialog's 40-pixel
// shadow took some 50 ms). Each pixel still adds its taps in the same order.
std::vector<float> blurPass(const std::vector<float>& in, int side, const std::vector<float>& kernel, bool rows) {
  std::vector<float> out(in.size(), 0.0f);
  const int reach = int(kernel.size() / 2);
  for (int y = 0; y < side; ++y) {
    float* line = out.data() + size_t(y) * size_t(side);
    for (int k = -reach; k <= reach; ++k) {
      const float weight = kernel[size_t(k + reach)];
      if (rows) {
        const float* source = in.data() + size_t(y) * size_t(side);
        // Keeps x + k inside the row: with side 15, k = -2 starts at x = 2 and k = 2 stops before
        // x = 13.
        const int first = std::max(0, -k), end = std::min(side, side - k);
        for (int x = first; x < end; ++x)
          line[x] += weight * source[x + k];
      } else if (y + k >= 0 && y + k < side) {
        const float* source = in.data() + size_t(y + k) * size_t(side);
        for (int x = 0; x < side; ++x)
          line[x] += weight * source[x];
      }
    }
  }
  return out;
}

}  // namespace

QImage makeSoftShadowImage(int blur, int radius, const QColor& colour) {
  blur = std::clamp(blur, 0, kMaxBlur);
  radius = std::clamp(radius, 0, kMaxRadius);
  // The middle row and column get repeated, so no corner may reach them. Blur 2 and radius 3 give
  // border 7 and side 15: the corner ends at 5, and middle pixel 7 gathers only 5 to 9.
  const int border = 2 * blur + radius;
  const int side = 2 * border + 1;

  // The shape's coverage, with straight edges on pixel boundaries.
  QImage shape(side, side, QImage::Format_Alpha8);
  shape.fill(0);
  {
    QPainter painter(&shape);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(blur, blur, side - 2 * blur, side - 2 * blur), radius, radius);
    painter.fillPath(path, Qt::black);
  }
  std::vector<float> coverage(size_t(side * side));
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      coverage[size_t(y * side + x)] = float(shape.constScanLine(y)[x]) / 255.0f;
  if (blur > 0) {
    const std::vector<float> kernel = blurKernel(blur);
    // A Gaussian splits into a row pass and a column pass: at blur 40 each pixel adds 2 * 81 taps
    // instead of 81 * 81.
    coverage = blurPass(blurPass(coverage, side, kernel, true), side, kernel, false);
  }

  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  const QColor rgb = colour.toRgb();
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < side; ++x) {
      // Rounding in the sums can lift coverage just above 1. Each channel is scaled by this same
      // alpha, so none exceeds it, as premultiplied pixels require.
      const float alpha = std::clamp(coverage[size_t(y * side + x)], 0.0f, 1.0f) * float(rgb.alphaF());
      auto channel = [alpha](float value) { return int(std::lround(value * alpha * 255.0f)); };
      line[x] = qRgba(channel(float(rgb.redF())), channel(float(rgb.greenF())), channel(float(rgb.blueF())),
                      int(std::lround(alpha * 255.0f)));
    }
  }
  return image;
}

QImage makeWholeSoftShadowImage(const QImage& ninePatch, int blur, QSize shape) {
  const int side = ninePatch.width();
  if (side <= 0 || ninePatch.height() != side)
    return {};
  const int border = side / 2;
  const int width = std::clamp(shape.width(), 0, kMaxShape) + 2 * blur;
  const int height = std::clamp(shape.height(), 0, kMaxShape) + 2 * blur;
  if (width <= 0 || height <= 0)
    return {};
  // Where a pixel at `at` of `length` comes from along one side of the patch.
  auto from = [border, side](int at, int length) {
    // Counts from the nearer end and stops at the middle pixel. For side 15, length 20 maps 0 to 6
    // onto themselves, 7 to 12 onto 7 and 13 to 19 onto 8 to 14; length 10 jumps from 4 straight
    // to 10.
    const int fromEnd = length - 1 - at;
    return at <= fromEnd ? std::min(at, border) : side - 1 - std::min(fromEnd, border);
  };
  const QImage patch = ninePatch.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  std::vector<int> columns(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x)
    columns[size_t(x)] = from(x, width);
  QImage whole(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y) {
    const auto* source = reinterpret_cast<const QRgb*>(patch.constScanLine(from(y, height)));
    auto* line = reinterpret_cast<QRgb*>(whole.scanLine(y));
    for (int x = 0; x < width; ++x)
      line[x] = source[columns[size_t(x)]];
  }
  return whole;
}

SoftShadowProvider::SoftShadowProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage SoftShadowProvider::requestImage(const QString& id, QSize* size, const QSize&) {
  QStringList parts = id.split(QLatin1Char('/'));
  QSize shape;
  // The size comes off before the key is joined, so every size shares one kept patch. A malformed
  // size empties parts, which ends in a null image.
  if (parts.size() == 4) {
    const QStringList sides = parts.takeLast().split(QLatin1Char('x'));
    bool wide = false, high = false;
    if (sides.size() == 2)
      shape = QSize(sides[0].toInt(&wide), sides[1].toInt(&high));
    if (!wide || !high)
      parts.clear();
  }
  QImage image;
  if (parts.size() == 3) {
    const QString key = parts.join(QLatin1Char('/'));
    // Image providers can be called from several threads. Holding the lock while drawing stops two
    // of them making the same patch, and the image is copied out before another insert can move
    // the entry.
    QMutexLocker lock(&m_mutex);
    auto found = m_images.constFind(key);
    if (found == m_images.constEnd())
      found = m_images.insert(key, makeSoftShadowImage(parts[0].toInt(), parts[1].toInt(), QColor(parts[2])));
    image = *found;
  }
  if (shape.isValid() && !image.isNull())
    image = makeWholeSoftShadowImage(image, std::clamp(parts[0].toInt(), 0, kMaxBlur), shape);
  if (size)
    *size = image.size();
  return image;
}

// The engine owns the provider. Adding a second under the same name would throw away the patches
// already kept.
SoftShadowImages::SoftShadowImages(QQmlEngine* engine) {
  if (engine && !engine->imageProvider(QStringLiteral("softshadow")))
    engine->addImageProvider(QStringLiteral("softshadow"), new SoftShadowProvider);
}

SoftShadowImages* SoftShadowImages::create(QQmlEngine* engine, QJSEngine*) { return new SoftShadowImages(engine); }

// Clamping here also keeps the provider's keys few: blur 300 and blur 256 give the same URL.
QUrl SoftShadowImages::source(int blur, int radius, const QColor& colour) const {
  return QUrl(QStringLiteral("image://softshadow/%1/%2/%3")
                  .arg(std::clamp(blur, 0, kMaxBlur))
                  .arg(std::clamp(radius, 0, kMaxRadius))
                  .arg(colour.name(QColor::HexArgb)));
}

QUrl SoftShadowImages::wholeSource(int blur, int radius, const QColor& colour, QSize shape) const {
  return QUrl(source(blur, radius, colour).toString() + QStringLiteral("/%1x%2")
                                                            .arg(std::clamp(shape.width(), 0, kMaxShape))
                                                            .arg(std::clamp(shape.height(), 0, kMaxShape)));
}
