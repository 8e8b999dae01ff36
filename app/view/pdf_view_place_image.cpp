// PdfView's image placement: the picture the "place" tool puts down (from
// a file, a data URL or the clipboard, its transparent margins cropped),
// placed at a click or over a drag, or fitted into a page area at once.

#include "pdf_view.h"

#include "annotations/document_annotations.h"
#include "document/image_source.h"
#include "redaction/document_redaction.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <utility>

namespace {

constexpr int kMaxPlacementSide = 2400;
constexpr int kInkAlpha = 10;     // pixels above this alpha are the picture
constexpr int kCropMargin = 6;    // pixels kept around them
constexpr double kClickWidth = 160;
constexpr double kMinDragWidth = 8;
constexpr double kScreenPixelsPerPoint = 96.0 / 72.0;

// The bounding box of the pixels whose alpha is above kInkAlpha; null when
// there are none. The image is 32-bit ARGB.
QRect inkBounds(const QImage& image) {
  int left = image.width();
  int right = -1;
  int top = image.height();
  int bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(line[x]) > kInkAlpha) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = y;
      }
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

bool PdfView::setPlacement(QImage image, const QString& label, bool switchTool) {
  if (image.isNull())
    return false;
  placementWidth = 0;
  if (image.hasAlphaChannel()) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRect ink = inkBounds(image);
    if (!ink.isNull())
      image = image.copy(ink.adjusted(-kCropMargin, -kCropMargin, kCropMargin, kCropMargin) & image.rect());
  }
  if (image.width() > kMaxPlacementSide || image.height() > kMaxPlacementSide)
    image = image.scaled(kMaxPlacementSide, kMaxPlacementSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  placementImage = image;
  placementLabel = label;
  if (switchTool) {
    setTool(QStringLiteral("place"));
    emit notice(tr("넣을 위치를 클릭하거나 드래그하세요."));
  }
  return true;
}

bool PdfView::setPlacementImage(const QString& source, const QString& label) {
  return setPlacement(::loadImageSource(source), label, true);
}

// A region the program copied from a page goes back at the size it had
// there; other clipboard pictures count at screen resolution, 96 pixels per
// inch.
bool PdfView::placeClipboardImage() {
  const QImage image = QGuiApplication::clipboard()->image();
  if (image.isNull() || !setPlacement(image, tr("이미지"), true))
    return false;
  const double copied = DocumentRedaction::copiedRegionScale(image.size());
  placementWidth = image.width() / (copied > 0 ? copied : kScreenPixelsPerPoint);
  return true;
}

void PdfView::releasePlaceImage(const QPointF& position) {
  if (!m_document || pressPage < 0 || placementImage.isNull())
    return;
  const double ratio = double(placementImage.height()) / (placementImage.width() < 2 ? 1 : placementImage.width());
  QRectF rect = dragRect(position, QSizeF(0, 0));
  if (rect.width() < kMinDragWidth) {
    const double width = placementWidth > 0
                             ? std::min(placementWidth, 0.9 * m_document->pageBox(pressPage).width())
                             : kClickWidth;
    rect = QRectF(pressPagePos.x() - width / 2, pressPagePos.y() - width * ratio / 2, width, width * ratio);
  } else {
    rect.setHeight(rect.width() * ratio);
  }
  const int page = pressPage;
  const int id = m_document->annots()->createImage(page, rect, placementImage, placementLabel);
  setTool(QStringLiteral("select"));
  if (id >= 0)
    selectAnnot(page, id, true);
  emit toolFinished();
}

bool PdfView::placeImageIn(const QString& source, const QString& label, int page, const QRectF& area) {
  if (!m_document || page < 0 || page >= m_document->pageCount())
    return false;
  if (!setPlacement(::loadImageSource(source), label, false))
    return false;
  const QImage image = std::exchange(placementImage, QImage());
  setTool(QStringLiteral("select"));
  const QRectF r = area.normalized();
  const double aspect = double(image.width()) / (image.height() < 2 ? 1 : image.height());
  const double e = std::max(std::min(r.width() * 0.92 / aspect, r.height() * 0.92), 12.0);
  const QRectF rect(r.center().x() - e * aspect / 2, r.center().y() - e / 2, e * aspect, e);
  const int id = m_document->annots()->createImage(page, rect, image, label);
  if (id < 0) {
    emit notice(m_document->lastError());
    return false;
  }
  selectAnnot(page, id, true);
  emit toolFinished();
  emit notice(tr("넣었습니다. 위쪽 동그라미를 끌면 돌릴 수 있습니다."));
  return true;
}
