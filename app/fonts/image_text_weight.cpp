/*
 * Turns a weight into a face and an outline stroke, and finds the weight for a measured stroke.
 * weightForStroke runs imageTextWeight for every weight from 0 to 100, so changed thresholds or
 * factors carry over to it.
 */
#include "image_text_weight.h"

#include "installed_font_files.h"

#include <algorithm>
#include <cmath>

bool keyHasBoldFace(const QString& key) {
  static const QString keys[] = {QStringLiteral("malgun"),    QStringLiteral("nanum"), QStringLiteral("pretendard"),
                                 QStringLiteral("helvetica"), QStringLiteral("times"), QStringLiteral("auto")};
  return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

bool lightFaceInstalled() {
  static const bool installed = !keyFontFile(QStringLiteral("malgun-light"), false).isNull();
  return installed;
}

ImageTextWeight imageTextWeight(const QString& key, int weight, double size, bool lightInstalled) {
  ImageTextWeight w;
  w.hasBoldFace = keyHasBoldFace(key);
  w.lightFace = weight <= 28 && key == QLatin1String("malgun") && lightInstalled;
  w.boldFace = weight >= 62 && w.hasBoldFace;
  if (weight >= 40) {
    if (w.boldFace)
      w.fakeBold = size * std::max(0.0, (weight - 75) / 25.0) * 0.07;
    else if (w.hasBoldFace)
      w.fakeBold = size * std::min(1.0, (weight - 40) / 22.0) * 0.022 + size * std::max(0.0, (weight - 62) / 38.0) * 0.045;
    else
      w.fakeBold = size * (weight - 40) / 60.0 * 0.10;
  } else if (w.lightFace) {
    // The light face is thinned only below 20, so 20 to 28 show it as it is.
    w.erode = size * std::max(0.0, (20 - weight) / 20.0) * 0.024;
  } else {
    w.erode = size * (40 - weight) / 40.0 * 0.032;
  }
  return w;
}

int weightForStroke(const QString& key, double stroke, const FaceStrokes& faces, bool lightInstalled) {
  constexpr int kRegular = 40;
  // Written as a negated comparison so that a NaN ratio gives the regular weight too.
  if (!(faces.regular > 0) || !std::isfinite(stroke))
    return kRegular;
  int best = kRegular;
  double bestGap = INFINITY;
  for (int weight = 0; weight <= 100; ++weight) {
    // At a size of 1 the strokes are ratios already.
    const ImageTextWeight drawn = imageTextWeight(key, weight, 1, lightInstalled);
    const double face = drawn.lightFace && faces.light > 0 ? faces.light
                        : drawn.boldFace && faces.bold > 0 ? faces.bold
                                                           : faces.regular;
    // A paper stroke thins both sides, hence the 2: a regular ratio of 0.1 at weight 0 without the
    // light face gives 0.1 - 2 * 0.032 = 0.036.
    const double gap = std::abs(face + drawn.fakeBold - 2 * drawn.erode - stroke);
    constexpr double kSame = 1e-9;
    // Weights that draw alike tie, such as 62 to 75 with a bold face, where 62 wins; kSame keeps
    // rounding from deciding.
    if (gap < bestGap - kSame || (gap <= bestGap + kSame && std::abs(weight - kRegular) < std::abs(best - kRegular))) {
      best = weight;
      bestGap = std::min(gap, bestGap);
    }
  }
  return best;
}
