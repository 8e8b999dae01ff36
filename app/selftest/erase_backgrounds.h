#pragma once
// The backgrounds the eraser is tried on under signature lines, drawn the
// same in every run, and the measures its results are judged by: the red
// of a seal left in a spot and the grey level inside it against the
// background beside it.

#include <QImage>
#include <QList>
#include <QRect>
#include <QtGlobal>

namespace SelfTest {

// Each background picture, two pixels a point of its band.
inline constexpr int kBackgroundWidth = 1030;
inline constexpr int kBackgroundHeight = 240;

// The scan's noise: a 32-bit linear congruential generator.
class NoiseLcg {
public:
  explicit NoiseLcg(quint32 seed) : m_state(seed) {}
  quint32 next() {
    m_state = m_state * 1664525u + 1013904223u;
    return m_state;
  }
  // The next value's top 24 bits as a fraction in [0, 1).
  double unit() { return double(next() >> 8) / double(1u << 24); }
  // A pixel's noise, -11 < n < 11, cut toward zero.
  int noise() { return int((unit() - 0.5) * 22.0); }

private:
  quint32 m_state;
};

// The five pictures in band order: gradient, scan, table, hatch, dots
// (32-bit RGB, kBackgroundWidth x kBackgroundHeight).
QImage gradientBackground();
QImage scanBackground();
QImage tableBackground();
QImage hatchBackground();
QImage dotsBackground();
QList<QImage> bandBackgrounds();

// The seal-red pixels (pixel_meters.h) of a spot, its last column and
// last row not counted.
int redPixels(const QImage& image, const QRect& rect);
// Grey levels (pixel_meters.h), over the pixels inside the image only.
// The background beside a spot: the mean of the two 30-pixel strips over
// the spot's rows, one starting 40 pixels left of it, one 10 pixels right
// of its last column.
double aroundLevel(const QImage& image, const QRect& inner);
// Inside the spot shrunk by 6 pixels on each side.
double insideLevel(const QImage& image, const QRect& inner);

// Whether an erased spot passes: under 10 red pixels and its level within
// 14 of the background beside it.
bool spotErased(int red, double inside, double around);

}  // namespace SelfTest
