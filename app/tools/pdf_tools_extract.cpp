// Saving the images an open document draws as files of their own: JPEG
// images as their stored JPEG data, all others as PNG, each image object
// once, as the first page that draws it.
#include "pdf_tools.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSet>

#include "base/engine_handles.h"
#include "document/document_leases.h"
#include "editor/editor_document.h"

namespace {

// Smaller images are bullets, rules and spacers rather than pictures.
constexpr int kSmallestSide = 16;

// Whether the image's last filter is the JPEG codec, so that the data with
// the filters before it removed is a JPEG file.
bool isJpeg(KxObj* image) {
  const KxObjPtr dict(kx_stream_dict(image));
  const KxObjPtr filter(dict ? kx_dict_get(dict.get(), "Filter") : nullptr);
  if (!filter)
    return false;
  if (!kx_obj_is_array(filter.get()))
    return kx_obj_name_eq(filter.get(), "DCTDecode") == 1;
  const int count = kx_array_len(filter.get());
  if (count < 1)
    return false;
  const KxObjPtr last(kx_array_get(filter.get(), count - 1));
  return last && kx_obj_name_eq(last.get(), "DCTDecode") == 1;
}

// The decoded image as PNG bytes, the pixels taken under the document's lock
// and encoded outside it; empty on failure.
QByteArray pngOf(KxPixmapGuard& pixels) {
  KxBufferGuard png;
  if (kx_pixmap_png(&pixels.pixmap, 6, &png.buffer) != KX_OK || png.buffer.len == 0)
    return {};
  return png.bytes();
}

// One image of a page as the job takes it: what to write and the object it
// came from. The engine is left before anything is written.
struct TakenImage {
  // Failed: an image of its size that could not be read or decoded.
  enum Kind { None, Skipped, Failed, Jpeg, Pixels } kind = None;
  int objectNumber = 0;
  QByteArray jpeg;
  KxPixmapGuard pixels;
};

// Image `index` of the page under the document's lock, which the caller
// holds: skipped when it is small or already taken; JPEG data when it is one,
// else its decoded pixels. `wantPixels` asks for the pixels of a JPEG too.
void takeImage(KxDocument* handle, int page, int index, const QSet<int>& taken, bool wantPixels,
               TakenImage* out) {
  const KxObjPtr image(kx_doc_page_image(handle, page, index, nullptr));
  if (!image)
    return;
  out->objectNumber = kx_obj_num(image.get());
  out->kind = TakenImage::Skipped;
  if (out->objectNumber > 0 && taken.contains(out->objectNumber) && !wantPixels)
    return;
  int width = 0, height = 0;
  if (kx_doc_image_info(handle, image.get(), &width, &height, nullptr, nullptr) != KX_OK || width < kSmallestSide ||
      height < kSmallestSide)
    return;
  out->kind = TakenImage::Failed;
  if (!wantPixels && isJpeg(image.get())) {
    KxBufferGuard data;
    if (kx_stream_data(image.get(), &data.buffer) == KX_OK && data.buffer.len > 0) {
      out->kind = TakenImage::Jpeg;
      out->jpeg = data.bytes();
      return;
    }
  }
  if (kx_doc_image_pixmap(handle, image.get(), &out->pixels.pixmap) == KX_OK)
    out->kind = TakenImage::Pixels;
}

}  // namespace

void PdfTools::extractImages(EditorDocument* doc, const QUrl& outputDir) {
  if (!doc)
    return;
  const int docId = doc->docId();
  const QString dirPath = outputDir.toLocalFile();
  const QString base = QFileInfo(doc->fileName()).completeBaseName();
  const int pages = doc->pageCount();
  startJob(docId, tr("이미지 추출 중"), [this, doc, docId, dirPath, base, pages](QString& message, QString& outputPath) {
    DocumentLease lease(doc, docId);
    EditorDocument* held = qobject_cast<EditorDocument*>(lease.document());
    if (!held) {
      message = tr("문서를 닫아서 작업을 멈췄습니다.");
      return false;
    }
    const QDir dir(dirPath);
    QSet<int> taken;
    int saved = 0;
    bool closed = false;
    for (int page = 0; page < pages && !closed && !cancelRequested(); ++page) {
      postProgress(double(page) / std::max(pages, 1), tr("%1 / %2쪽").arg(page + 1).arg(pages));
      int count = 0;
      {
        QMutexLocker lock(&held->engineMutex());
        if (!held->handle())
          break;
        // Walks the page once; the images below come from this listing.
        count = kx_doc_page_image_count(held->handle(), page);
      }
      int number = 0;
      for (int index = 0; index < count && !cancelRequested(); ++index) {
        // The lock is held for one image at a time: an edit waits at most
        // for one image's decoding.
        TakenImage image;
        {
          QMutexLocker lock(&held->engineMutex());
          if (!held->handle()) {
            closed = true;
            break;
          }
          takeImage(held->handle(), page, index, taken, false, &image);
        }
        if (image.kind == TakenImage::None || image.kind == TakenImage::Skipped)
          continue;
        if (image.objectNumber > 0)
          taken.insert(image.objectNumber);
        if (image.kind == TakenImage::Failed)
          continue;
        const QString name = dir.filePath(
            QStringLiteral("%1_p%2_%3").arg(base, QString::number(page + 1), QString::number(number + 1)));
        bool written = false;
        if (image.kind == TakenImage::Jpeg) {
          written = writeFile(name + QStringLiteral(".jpg"), image.jpeg, nullptr);
          if (!written) {
            // The JPEG could not be written: the same image as PNG instead.
            QMutexLocker lock(&held->engineMutex());
            TakenImage again;
            if (held->handle())
              takeImage(held->handle(), page, index, taken, true, &again);
            if (again.kind == TakenImage::Pixels && again.objectNumber == image.objectNumber)
              std::swap(image.pixels.pixmap, again.pixels.pixmap);
          }
        }
        if (!written && image.pixels.pixmap.data) {
          const QByteArray png = pngOf(image.pixels);
          written = !png.isEmpty() && writeFile(name + QStringLiteral(".png"), png, nullptr);
        }
        if (written) {
          ++number;
          ++saved;
        }
      }
    }
    if (cancelRequested()) {
      message = tr("취소했습니다.");
      return false;
    }
    outputPath = dirPath;
    if (saved == 0) {
      message = tr("문서에 추출할 이미지가 없습니다.");
      return false;
    }
    message = tr("이미지 %n개를 저장했습니다.", "", saved);
    return true;
  });
}
