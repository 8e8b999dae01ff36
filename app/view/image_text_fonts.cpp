/*
 * Passes QML's questions about fonts and weights on to the shared font functions, keeping no state
 * of its own.
 */
#include "image_text_fonts.h"

#include "imagetext/image_text_face_strokes.h"
#include "fonts/font_family_for_key.h"
#include "fonts/image_text_weight.h"

bool ImageTextFonts::lightFace() const { return lightFaceInstalled(); }

QString ImageTextFonts::family(const QString& key) { return fontFamilyForKey(key); }

QVariantMap ImageTextFonts::weight(const QString& key, int weight, double size) {
  // Whether the light face is installed is asked anew on each call, and it can change the answer.
  // The map's keys are the names QML reads.
  const ImageTextWeight w = imageTextWeight(key, weight, size, lightFaceInstalled());
  return {{QStringLiteral("hasBoldFace"), w.hasBoldFace},
          {QStringLiteral("boldFace"), w.boldFace},
          {QStringLiteral("lightFace"), w.lightFace},
          {QStringLiteral("fakeBold"), w.fakeBold},
          {QStringLiteral("erode"), w.erode}};
}

int ImageTextFonts::weightForStroke(const QString& key, double stroke, const QString& words, double pixels) {
  return weightForPictureStroke(key, stroke, words, pixels);
}
