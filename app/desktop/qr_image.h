#pragma once
// QR code pictures for QML: the engine's symbol with its four-module quiet
// zone, each module drawn as a 16 x 16 pixel square.

#include <QImage>
#include <QString>

namespace desktop {

inline constexpr int kQrModulePixels = 16;

// A null image for text that is empty after trimming, or that the engine
// cannot encode (too long for any symbol).
QImage qrImage(const QString& text);

}  // namespace desktop
