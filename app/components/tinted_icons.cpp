#include "tinted_icons.h"

#include <QImageReader>
#include <QPainter>
#include <QQmlEngine>
#include <QRegularExpression>

namespace {

// Icon names are the file names of resources/icons: nothing that could
// reach outside that folder.
bool isIconName(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^[a-z0-9][a-z0-9-]*$"));
  return pattern.match(name).hasMatch();
}

}  // namespace

QImage makeTintedIcon(const QString& name, const QColor& colour, QSize size) {
  if (!isIconName(name))
    return {};
  QImageReader reader(QStringLiteral(":/qt/qml/Kestrel/resources/icons/%1.svg").arg(name));
  if (size.isValid() && !size.isEmpty())
    reader.setScaledSize(size);
  QImage image = reader.read();
  if (image.isNull() || colour.alpha() == 0)
    return image;
  // As IconImage tints: the colour painted in where the icon has coverage.
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(image.rect(), colour);
  painter.end();
  return image;
}

TintedIconProvider::TintedIconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage TintedIconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  const qsizetype slash = id.lastIndexOf(QLatin1Char('/'));
  const QString argb = id.mid(slash + 1);
  QImage image;
  if (slash > 0 && argb.size() == 8) {
    const QColor colour = QColor::fromString(QLatin1Char('#') + argb);
    if (colour.isValid())
      image = makeTintedIcon(id.left(slash), colour, requestedSize);
  }
  if (size)
    *size = image.size();
  return image;
}

TintedIcons::TintedIcons(QQmlEngine* engine) {
  if (engine && !engine->imageProvider(QStringLiteral("tintedicon")))
    engine->addImageProvider(QStringLiteral("tintedicon"), new TintedIconProvider);
}

TintedIcons* TintedIcons::create(QQmlEngine* engine, QJSEngine*) { return new TintedIcons(engine); }

QUrl TintedIcons::source(const QString& name, const QColor& colour) const {
  if (name.isEmpty())
    return {};
  // The colour as eight hex digits, no '#': in a URL that would start a fragment.
  return QUrl(QStringLiteral("image://tintedicon/%1/%2").arg(name, colour.name(QColor::HexArgb).mid(1)));
}
