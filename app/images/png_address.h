#pragma once
// Pictures handed to QML as "data:image/png;base64," addresses.

#include <QImage>
#include <QString>

QString pngAddress(const QImage& image);
