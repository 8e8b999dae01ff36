#pragma once
// Soft shadows drawn by both scene graphs: each shadow is a 9-patch of a
// rounded rectangle blurred once per colour, blur and radius, and shared by
// every SoftShadow that asks for the same three. No per-item layer, no shader.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QQuickImageProvider>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The blurred rounded rectangle: a square of side 2 * border + 1, border =
// 2 * blur + radius, whose inner square (inset by blur) is the shape before
// blurring. Alpha is 0 from blur pixels outside the shape on. Premultiplied.
QImage makeSoftShadowImage(int blur, int radius, const QColor& colour);

// The whole shadow of a shape of the given size, as the 9-patch draws it
// stretched over (width + 2 * blur) x (height + 2 * blur): corners copied,
// each side's middle row or column repeated, the middle filled. On a shape
// too small for two corners each half takes its own corner.
QImage makeWholeSoftShadowImage(const QImage& ninePatch, int blur, QSize shape);

// Serves "image://softshadow/<blur>/<radius>/<#aarrggbb>", making each
// image once, and ".../<width>x<height>", that shadow whole for a shape of
// that size (made from the kept 9-patch each time: the image cache shares
// it between items, and a document's many page sizes would fill this one).
class SoftShadowProvider : public QQuickImageProvider {
public:
  SoftShadowProvider();
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
  QMutex m_mutex;
  QHash<QString, QImage> m_images;
};

// QML's SoftShadowImages: the source URL of a shadow image; installs the
// provider in the engine that first asks.
class SoftShadowImages : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_DISABLE_COPY_MOVE(SoftShadowImages)

public:
  explicit SoftShadowImages(QQmlEngine* engine);
  static SoftShadowImages* create(QQmlEngine* engine, QJSEngine*);

  Q_INVOKABLE QUrl source(int blur, int radius, const QColor& colour) const;
  // The shadow whole for a shape of this size, drawn unscaled.
  Q_INVOKABLE QUrl wholeSource(int blur, int radius, const QColor& colour, QSize shape) const;
};
