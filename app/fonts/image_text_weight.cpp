#include "image_text_weight.h"

#include <algorithm>

bool keyHasBoldFace(const QString& key) {
  static const QString keys[] = {QStringLiteral("malgun"),    QStringLiteral("nanum"), QStringLiteral("pretendard"),
                                 QStringLiteral("helvetica"), QStringLiteral("times"), QStringLiteral("auto")};
  return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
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
    w.erode = size * std::max(0.0, (20 - weight) / 20.0) * 0.024;
  } else {
    w.erode = size * (40 - weight) / 40.0 * 0.032;
  }
  return w;
}
