#pragma once
// How the text-style, seal and eraser steps read rendered pixels: which
// count as seal red, a pixel's grey level and a colour's lightness, and
// the counts over a region of a rendering.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRgb>

// The red of a printed seal: red above 150 with green and blue below 110.
inline bool isSealRed(QRgb pixel) {
  return qRed(pixel) > 150 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

// The grey level 0..255 of a pixel, (11 R + 16 G + 5 B) / 32 in integers.
// The eraser weighs grey the same way (pixelGray, document/pixel_medians.h)
// but the steps measure the eraser, so their yardstick is their own.
inline int grayLevel(QRgb pixel) {
  return (11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel)) / 32;
}

// The HSL lightness 0..255 of a colour (QColor::lightness): how dark a
// line or how light a gap reads, whatever its hue.
inline int hslLightness(const QColor& color) {
  return color.lightness();
}

// The seal-red pixels of the image within region; only pixels inside the
// image count, so a null image or a region outside it counts 0.
int countSealRed(const QImage& image, const QRect& region);

// The mean grey level of the image's pixels within region; only pixels
// inside the image count, and a mean over no pixel is 0.
double meanGrayLevel(const QImage& image, const QRect& region);
