/*
 * Turns a source text into a picture by pointing one QImageReader at decoded bytes, a resource or
 * a file, then reading once.
 */
#include "image_source.h"

#include <QBuffer>
#include <QImageReader>
#include <QUrl>

QImage loadImageSource(const QString& source) {
  QImageReader reader;
  reader.setAutoTransform(true);
  QBuffer buffer;
  if (source.startsWith(QLatin1String("data:"))) {
    const qsizetype comma = source.indexOf(QLatin1Char(','));
    if (comma < 0)
      return {};
    buffer.setData(QByteArray::fromBase64(source.mid(comma + 1).toLatin1()));
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
  } else if (source.startsWith(QLatin1String("qrc:"))) {
    // "qrc:/seal.png" is the resource ":/seal.png".
    reader.setFileName(source.mid(3));
  } else {
    const QUrl url(source);
    // A text that is no file URL, such as a plain path, reaches the reader unchanged.
    reader.setFileName(url.isLocalFile() ? url.toLocalFile() : source);
  }
  return reader.read();
}
