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

// Serves "image://softshadow/<blur>/<radius>/<#aarrggbb>", making each
// image once.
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
};
