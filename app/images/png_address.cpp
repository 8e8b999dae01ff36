/*
 * Encodes the image as PNG into a memory buffer, then returns its base64 text.
 */
#include "png_address.h"

#include <QBuffer>
#include <QByteArray>

QString pngAddress(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}
