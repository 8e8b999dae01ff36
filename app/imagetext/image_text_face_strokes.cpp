#include "image_text_face_strokes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "fonts/font_family_for_key.h"
#include "image_text_measure.h"

namespace {

// The font sizes the faces are drawn at, in pixels.
constexpr int kLeastSamplePixels = 12;
constexpr int kMostSamplePixels = 160;
// For words with no line to draw: mixed letters with ascenders and
// descenders, as the measurement's font size expects of a line.
const QString kFallbackSample = QStringLiteral("Quickly jumping foxes");
constexpr int kMostSampleLetters = 60;

// The words' first line that has letters, or the fallback.
QString sampleOf(const QString& words) {
  for (const QString& line : words.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed().left(kMostSampleLetters);
    if (std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isLetter(); }))
      return trimmed;
  }
  return kFallbackSample;
}

double sampleStroke(const QString& familyKey, QFont::Weight weight, const QString& sample, int pixels) {
  QFont font(fontFamilyForKey(familyKey));
  font.setPixelSize(pixels);
  font.setWeight(weight);
  // The engine draws outlines as they are; hinting would snap the stems.
  font.setHintingPreference(QFont::PreferNoHinting);
  const int width = int(std::ceil(QFontMetricsF(font).horizontalAdvance(sample))) + pixels;
  QImage image(width, pixels * 2, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(pixels / 2.0, pixels * 1.3), sample);
  }
  const std::optional<ImageTextLook> look = measureImageText(image, 1);
  return look && look->stroke ? *look->stroke : 0;
}

}  // namespace

FaceStrokes faceStrokes(const QString& key, const QString& words, double pixels) {
  // The measurement's edges weigh more the fewer pixels a stroke has: the
  // faces are drawn at the size the picture was measured at.
  const int size = int(std::lround(std::clamp(pixels, double(kLeastSamplePixels), double(kMostSamplePixels))));
  const QString sample = sampleOf(words);
  // The faces the key's lightest and heaviest weights are drawn with.
  const bool light = imageTextWeight(key, 0, 1, lightFaceInstalled()).lightFace;
  FaceStrokes faces;
  faces.regular = sampleStroke(key, QFont::Normal, sample, size);
  if (keyHasBoldFace(key))
    faces.bold = sampleStroke(key, QFont::Bold, sample, size);
  if (light)
    faces.light = sampleStroke(QStringLiteral("malgun-light"), QFont::Light, sample, size);
  return faces;
}

int weightForPictureStroke(const QString& key, double stroke, const QString& words, double pixels) {
  return weightForStroke(key, stroke, faceStrokes(key, words, pixels), lightFaceInstalled());
}
