#pragma once
// ImageTextFonts: QML's singleton that tells the image-text dialog which
// installed family draws each font key and how a weight is drawn, from the
// same tables the written text uses, so the preview shows the output.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ImageTextFonts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_DISABLE_COPY_MOVE(ImageTextFonts)
  // Malgun's family has a face lighter than regular.
  Q_PROPERTY(bool lightFace READ lightFace CONSTANT FINAL)

public:
  explicit ImageTextFonts(QObject* parent = nullptr) : QObject(parent) {}

  bool lightFace() const;
  // The family drawing a font key (malgun's for an unknown key).
  Q_INVOKABLE static QString family(const QString& key);
  // "hasBoldFace", "boldFace", "lightFace", "fakeBold" and "erode" (points)
  // of a weight in a key at a size.
  Q_INVOKABLE static QVariantMap weight(const QString& key, int weight, double size);
  // The weight at which words in key are as heavy as a picture's words:
  // their stroke ratio measured with a font of `pixels` pixels (the
  // analysis' "stroke" and "strokePixels").
  Q_INVOKABLE static int weightForStroke(const QString& key, double stroke, const QString& words, double pixels);
};
