/*
 * Judges a screenshot in stages and words the first fault it meets. shotFault rules out null and
 * wrongly sized pictures before the pixel tests, then counts changed grid samples against the
 * previous shot. No state is kept here; the caller hands in the previous picture.
 */
#include "showcase_shots.h"

#include <cstdlib>

#include "pixel_meters.h"

namespace SelfTest::Showcase {

namespace {

bool oneColour(const QImage& shot) {
  const QRgb first = shot.pixel(0, 0);
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixel(x, y) != first)
        return false;
  return true;
}

}  // namespace

int changedSamples(const QImage& a, const QImage& b) {
  // Ceiling division matches the loops below: a width of 10 at pitch 4 gives 13 / 4 = 3, for
  // samples at 0, 4 and 8.
  const int all = ((a.width() + kShotSamplePitch - 1) / kShotSamplePitch) *
                  ((a.height() + kShotSamplePitch - 1) / kShotSamplePitch);
  if (a.size() != b.size())
    return all;
  int changed = 0;
  for (int y = 0; y < a.height(); y += kShotSamplePitch)
    for (int x = 0; x < a.width(); x += kShotSamplePitch)
      if (std::abs(grayLevel(a.pixel(x, y)) - grayLevel(b.pixel(x, y))) > kShotGreyChange)
        ++changed;
  return changed;
}

double meanGrey(const QImage& shot) { return meanGrayLevel(shot, shot.rect()); }

QString shotFault(const QImage& shot, const QImage& previous, const QSize& expected) {
  if (shot.isNull())
    return QStringLiteral("not readable");
  if (shot.size() != expected)
    return QStringLiteral("%1x%2, not the window's %3x%4")
        .arg(shot.width())
        .arg(shot.height())
        .arg(expected.width())
        .arg(expected.height());
  if (oneColour(shot))
    return QStringLiteral("one colour only");
  if (!previous.isNull()) {
    const int changed = changedSamples(shot, previous);
    // Exactly 100 changed samples still count as the same scene; 101 pass.
    if (changed <= kShotChangedSamples)
      return QStringLiteral("only %1 samples differ from the shot before").arg(changed);
  }
  return QString();
}

}  // namespace SelfTest::Showcase
