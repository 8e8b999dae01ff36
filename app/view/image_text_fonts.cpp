#include "image_text_fonts.h"

#include "document/image_text_face_strokes.h"
#include "fonts/font_family_for_key.h"
#include "fonts/image_text_weight.h"
#include "fonts/installed_font_files.h"

namespace {

// The same test the written text makes: the light key has a face of its own.
bool lightKeyInstalled() {
  static const bool installed = !keyFontFile(QStringLiteral("malgun-light"), false).isNull();
  return installed;
}

}  // namespace

bool ImageTextFonts::lightFace() const { return lightKeyInstalled(); }

QString ImageTextFonts::family(const QString& key) { return fontFamilyForKey(key); }

QVariantMap ImageTextFonts::weight(const QString& key, int weight, double size) {
  const ImageTextWeight w = imageTextWeight(key, weight, size, lightKeyInstalled());
  return {{QStringLiteral("hasBoldFace"), w.hasBoldFace},
          {QStringLiteral("boldFace"), w.boldFace},
          {QStringLiteral("lightFace"), w.lightFace},
          {QStringLiteral("fakeBold"), w.fakeBold},
          {QStringLiteral("erode"), w.erode}};
}

int ImageTextFonts::weightForStroke(const QString& key, double stroke, const QString& words, double pixels) {
  return weightForPictureStroke(key, stroke, words, pixels);
}
