// Page pixels: the page box and scale become the engine's transform and
// clip; the engine's pixels become the image without a copy.
#include "pdf_document.h"

#include "dark_page_pixels.h"

#include <QMutexLocker>
#include <QReadLocker>
#include <atomic>
#include <cmath>
#include <memory>

namespace {

// Four channels, blue first, opaque on white: the layout of QImage::Format_RGB32.
constexpr unsigned kPageFlags = 0x10;
constexpr unsigned kOverprintFlag = 0x40;

bool cancelled(int* cancel) { return cancel && std::atomic_ref<int>(cancel[0]).load() != 0; }

QImage::Format formatForChannels(uint32_t channels) {
  switch (channels) {
    case 1:
      return QImage::Format_Grayscale8;
    case 3:
      return QImage::Format_RGB888;
    case 4:
      return QImage::Format_RGB32;
    default:
      return QImage::Format_Invalid;
  }
}

void freeHeldPixmap(void* held) {
  auto* pixmap = static_cast<KxPixmap*>(held);
  kx_free_pixmap(pixmap);
  delete pixmap;
}

// The image over the pixmap's own memory; the pixmap is emptied, its pixels
// now freed when the image's last copy goes.
QImage adoptPixmap(KxPixmap* pixmap) {
  const QImage::Format format = formatForChannels(pixmap->channels);
  if (!pixmap->data || pixmap->width <= 0 || pixmap->height <= 0 || format == QImage::Format_Invalid)
    return {};
  auto held = std::make_unique<KxPixmap>(*pixmap);
  QImage image(held->data, held->width, held->height, qsizetype(held->stride), format, freeHeldPixmap,
               held.get());
  if (image.isNull())
    return {};
  held.release();
  *pixmap = KxPixmap{};
  return image;
}

struct DisplayListDrop {
  void operator()(KxDisplayList* list) const { kx_display_list_drop(list); }
};
using DisplayListPtr = std::unique_ptr<KxDisplayList, DisplayListDrop>;

struct PixmapFree {
  void operator()(KxPixmap* pixmap) const { kx_free_pixmap(pixmap); }
};

}  // namespace

QImage PdfDocument::render(int page, double scale, const QRect& pixelRect, bool dark, int* cancel,
                           qint64* revisionOut) const {
  QMutexLocker engine(&m_engineMutex);
  if (!m_handle || page < 0 || page >= pageCount() || cancelled(cancel))
    return {};
  if (revisionOut)
    *revisionOut = pageRevision(page);
  const QRectF box = pageBox(page);
  DisplayListPtr list;
  {
    // Closing takes this for writing, so the document stays while the list
    // is recorded; drawing needs no document lock at all.
    QReadLocker building(&m_displayListLock);
    engine.unlock();
    list.reset(kx_doc_display_list(m_handle.get(), page, 0));
  }
  if (!list || pixelRect.width() <= 0 || pixelRect.height() <= 0)
    return {};

  const KxMatrix shift = kx_matrix_translate(float(-box.x()), float(-box.y()));
  const KxMatrix zoom = kx_matrix_scale(float(scale), float(scale));
  const KxMatrix transform = kx_matrix_concat(&shift, &zoom);
  const KxRect clip{float(pixelRect.left()), float(pixelRect.top()), float(pixelRect.left() + pixelRect.width()),
                    float(pixelRect.top() + pixelRect.height())};
  const unsigned flags = m_overprintPreview ? kPageFlags | kOverprintFlag : kPageFlags;
  KxPixmap pixmap{};
  const std::unique_ptr<KxPixmap, PixmapFree> freeOnReturn(&pixmap);
  if (kx_display_list_render(list.get(), &transform, &clip, flags, cancel, &pixmap) != KX_OK || cancelled(cancel))
    return {};
  if (dark)
    invertPageLuminance(&pixmap);
  return adoptPixmap(&pixmap);
}

QImage PdfDocument::renderPage(int page, double scale, bool dark) const {
  const QSizeF size = pageSize(page);
  const int width = std::max(int(size.width() * scale + 0.5), 1);
  const int height = std::max(int(size.height() * scale + 0.5), 1);
  return render(page, scale, QRect(0, 0, width, height), dark);
}
