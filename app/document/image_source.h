#pragma once
// A picture named by the interface's source texts: a "data:" URL (base64
// after the first comma), a file URL, a "qrc:" resource or a plain path.

#include <QImage>
#include <QString>

// The picture, upright as its orientation tag says; null when it cannot be
// read. Read through QImageReader with its allocation limit kept, so a
// picture that claims a huge size fails instead of exhausting memory.
QImage loadImageSource(const QString& source);
