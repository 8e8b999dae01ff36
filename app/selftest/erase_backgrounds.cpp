/*
 * Paints five fixed pictures and measures a spot on such a picture by its count of seal-red pixels
 * and its mean grey levels. The pictures come from constants and a fixed seed alone, so figures
 * from different runs can be compared. The three measures of one spot feed spotErased, which gives
 * the verdict.
 */
#include "erase_backgrounds.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "pixel_meters.h"

namespace SelfTest {

namespace {

constexpr quint32 kScanSeed = 7;
constexpr int kSpecks = 400;
constexpr int kHatchStep = 14;
constexpr int kDotStep = 12;
constexpr double kDotRadius = 2.2;
constexpr int kFewestRed = 10;
constexpr double kLevelGap = 14.0;
constexpr int kInsideMargin = 6;
constexpr int kStripWidth = 30;
constexpr int kLeftStripGap = 40;
constexpr int kRightStripGap = 10;

QImage blank(const QColor& fill) {
  // Format_RGB32 holds each pixel as one QRgb, which lets scanBackground write whole rows through
  // a QRgb pointer.
  QImage image(kBackgroundWidth, kBackgroundHeight, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

QImage gradient(QPointF from, QPointF to, const QColor& start, const QColor& end) {
  QImage image = blank(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(from, to);
  fill.setColorAt(0, start);
  fill.setColorAt(1, end);
  painter.fillRect(image.rect(), fill);
  return image;
}

int clamped(int value) { return std::clamp(value, 0, 255); }

}  // namespace

QImage gradientBackground() {
  return gradient(QPointF(0, 0), QPointF(kBackgroundWidth, 0), QColor(214, 232, 250), QColor(252, 240, 200));
}

QImage scanBackground() {
  QImage image = blank(Qt::white);
  // Noise and specks draw from this one generator, row by row and then x before y, so one draw
  // more or less changes everything painted after it.
  NoiseLcg lcg(kScanSeed);
  for (int y = 0; y < kBackgroundHeight; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kBackgroundWidth; ++x) {
      // One n shifts all three channels, so the noise changes brightness and hardly the tint. With
      // n from -10 to 10 the values stay between 204 and 248.
      const int n = lcg.noise();
      line[x] = qRgb(clamped(238 + n), clamped(232 + n), clamped(214 + n));
    }
  }
  const QRgb speck = qRgb(150, 145, 130);
  for (int k = 0; k < kSpecks; ++k) {
    const int x = int(lcg.unit() * (kBackgroundWidth - 1));
    const int y = int(lcg.unit() * (kBackgroundHeight - 1));
    image.setPixel(x, y, speck);
  }
  return image;
}

QImage tableBackground() {
  return gradient(QPointF(0, 0), QPointF(kBackgroundWidth, kBackgroundHeight), QColor(255, 236, 236),
                  QColor(226, 244, 230));
}

QImage hatchBackground() {
  QImage image = blank(QColor(250, 250, 246));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(200, 205, 215), 2));
  // Each line climbs at 45 degrees, from x at the bottom to x + 240 at the top, so the left corner
  // needs lines that start at negative x. The first runs from -300 to -60, still outside.
  for (int x = -300; x < kBackgroundWidth; x += kHatchStep)
    painter.drawLine(QPointF(x, kBackgroundHeight), QPointF(x + kBackgroundHeight, 0));
  return image;
}

QImage dotsBackground() {
  QImage image = blank(QColor(244, 248, 252));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(196, 214, 236));
  for (int y = 4; y < kBackgroundHeight; y += kDotStep) {
    // Every other row is shifted by half a step: y = 4 gives row 0 and starts at 4, y = 16 gives
    // row 1 and starts at 10.
    for (int x = (y / kDotStep) % 2 == 0 ? 4 : 10; x < kBackgroundWidth; x += kDotStep)
      painter.drawEllipse(QPointF(x, y), kDotRadius, kDotRadius);
  }
  return image;
}

QList<QImage> bandBackgrounds() {
  return {gradientBackground(), scanBackground(), tableBackground(), hatchBackground(), dotsBackground()};
}

int redPixels(const QImage& image, const QRect& rect) {
  return countSealRed(image, QRect(rect.topLeft(), rect.size() - QSize(1, 1)));
}

double aroundLevel(const QImage& image, const QRect& inner) {
  const QRect left(inner.left() - kLeftStripGap, inner.top(), kStripWidth, inner.height());
  // QRect::right() is the last column inside. For a spot over columns 100 to 149 the strips cover
  // 60 to 89 and 159 to 188.
  const QRect right(inner.right() + kRightStripGap, inner.top(), kStripWidth, inner.height());
  return (meanGrayLevel(image, left) + meanGrayLevel(image, right)) / 2;
}

double insideLevel(const QImage& image, const QRect& inner) {
  return meanGrayLevel(image, inner.adjusted(kInsideMargin, kInsideMargin, -kInsideMargin, -kInsideMargin));
}

bool spotErased(int red, double inside, double around) {
  // Both limits are exclusive: 9 red pixels pass and 10 fail, and a gap of exactly 14 fails.
  return red < kFewestRed && std::abs(inside - around) < kLevelGap;
}

}  // namespace SelfTest
