#pragma once
// Interface icons in one colour, shared: every item showing the same icon in
// the same colour at the same size draws the same image and texture. Qt's
// IconImage tints a copy of its picture for each item, and keeps a paint
// engine with each copy: some 10 KiB an icon, which a toolbar of buttons
// pays dozens of times over.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QQuickImageProvider>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The interface icon of that name (resources/icons/<name>.svg) drawn at
// size (its own size when empty), every pixel painted in colour with the
// icon's coverage, as IconImage tints; a transparent colour leaves it as
// drawn. Null for a name that is no icon.
QImage makeTintedIcon(const QString& name, const QColor& colour, QSize size);

// Serves "image://tintedicon/<name>/<aarrggbb>" at the requested size.
class TintedIconProvider : public QQuickImageProvider {
public:
  TintedIconProvider();
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// QML's TintedIcons: the source of an icon in a colour, for an Image with
// the icon's sourceSize; installs the provider in the engine that first asks.
class TintedIcons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_DISABLE_COPY_MOVE(TintedIcons)

public:
  explicit TintedIcons(QQmlEngine* engine);
  static TintedIcons* create(QQmlEngine* engine, QJSEngine*);

  // Empty for no name, so an Image shows nothing and loads nothing.
  Q_INVOKABLE QUrl source(const QString& name, const QColor& colour) const;
};
