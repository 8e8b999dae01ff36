#pragma once
// The picture of a "data:image/png;base64," address, null for any other text.

#include <QByteArray>
#include <QImage>
#include <QString>

inline QImage imageOfPngAddress(const QString& address) {
  const QString prefix = QStringLiteral("data:image/png;base64,");
  if (!address.startsWith(prefix))
    return {};
  return QImage::fromData(QByteArray::fromBase64(address.mid(prefix.size()).toLatin1()), "PNG");
}
