#pragma once
// How text that is only a picture looks, measured from a render of it: the
// paper and ink colours, where the ink lies, the height and pitch of its
// lines and the weight of its strokes. Plain functions over a private image,
// so that any thread may call them and a test can drive them with pixels.

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <optional>

// The analysis renders at this many pixels a point, lower only where a large
// region would need more pixels than the budget (a drag over a whole A0 page
// would otherwise ask for 72 million).
inline constexpr double kImageTextScale = 3;
inline constexpr double kImageTextPixelBudget = 16'000'000;

// A pixel is ink when its distance from the paper colour is larger.
inline constexpr int kInkDistance = 90;

// The scale for a region of the given size in points: kImageTextScale, or
// less so that the region's pixels (each side at least one) stay within
// kImageTextPixelBudget.
double imageTextScale(const QSizeF& region);

// The pixels of region (page points) in the page's render at scale, the
// page box's top-left corner at pixel (0, 0): corners truncated towards
// zero, at least 1 x 1.
QRect imageTextPixels(const QRectF& region, const QRectF& pageBox, double scale);

// |R1 - R2| + |G1 - G2| + |B1 - B2|.
int inkDistance(QRgb a, QRgb b);

// The paper: per channel the median of the frame min(width, height) / 12
// pixels wide (at least 2) around a 32-bit RGB image; white for an empty
// image.
QRgb paperColour(const QImage& image);

// The part of a 32-bit RGB image to measure for the words in seed: seed
// united with every pixel of ink (at a third of kInkDistance, for the
// anti-aliased edges) joined to ink inside it, grown by pad pixels, within
// the image. So glyphs a drag cuts through are taken whole.
QRect inkReach(const QImage& image, const QRect& seed, int pad);

// The measurements of one image, in points from its top-left corner.
struct ImageTextLook {
  // The box of the ink that forms the text lines.
  QRectF box;
  double fontSize = 0;
  // From the first line's top to the last line's over the gaps between
  // lines; 0 for a single line.
  double linePitch = 0;
  QRgb ink = qRgb(0, 0, 0);
  QRgb paper = qRgb(255, 255, 255);
  // The median width of the horizontal stretches of ink (their soft edges
  // counted by how dark they are) over the font size, both in pixels; none
  // when no stroke was met.
  std::optional<double> stroke;
};

// The look of the text in a 32-bit RGB image rendered at scale pixels a
// point; none when no row of it holds text.
std::optional<ImageTextLook> measureImageText(const QImage& image, double scale);
