/*
 * Turns text into a QR picture by having the engine draw one pixel a module and enlarging the
 * result without smoothing. Blank text, an engine failure or an unsupported channel count gives a
 * null image.
 */
#include "qr_image.h"

#include <kxengine.h>

#include <iterator>
#include <memory>

namespace desktop {

namespace {

struct PixmapRelease {
  void operator()(KxPixmap* pixmap) const { kx_free_pixmap(pixmap); }
};

// By channel count: grey, RGB, premultiplied RGBA.
constexpr QImage::Format kFormats[] = {QImage::Format_Invalid, QImage::Format_Grayscale8, QImage::Format_Invalid,
                                       QImage::Format_RGB888, QImage::Format_RGBA8888_Premultiplied};

}  // namespace

QImage qrImage(const QString& text) {
  if (text.trimmed().isEmpty())
    return {};
  KxPixmap pixmap{};
  // The struct lives on the stack; the deleter hands its contents back to the engine on each way
  // out below.
  const std::unique_ptr<KxPixmap, PixmapRelease> held(&pixmap);
  // Size 0: one pixel a module; scaling here keeps the modules sharp.
  if (kx_qr_pixmap(text.toUtf8().constData(), 0, 4, &pixmap) != KX_OK || !pixmap.data || pixmap.width <= 0 ||
      pixmap.height <= 0)
    return {};
  const QImage::Format format =
      pixmap.channels < std::size(kFormats) ? kFormats[pixmap.channels] : QImage::Format_Invalid;
  if (format == QImage::Format_Invalid)
    return {};
  const QImage wrapped(pixmap.data, pixmap.width, pixmap.height, qsizetype(pixmap.stride), format);
  // The wrapped image borrows the engine's pixels, while scaling makes an image with its own,
  // which outlives the release. A 21-module symbol with its quiet zone is 29 pixels wide and
  // becomes 464.
  return wrapped.scaled(pixmap.width * kQrModulePixels, pixmap.height * kQrModulePixels, Qt::IgnoreAspectRatio,
                        Qt::FastTransformation);
}

}  // namespace desktop
