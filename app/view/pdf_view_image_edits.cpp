// Earlier edits of words in pictures: the hint over the one under the
// pointer, and the request to edit it again on a double click with "select"
// or a click with "edittext".

#include "pdf_view.h"

#include <QVariantList>

#include "imagetext/document_image_text.h"

namespace {

// The edit's "extent" as a rectangle, or null when it is not four numbers.
QRectF extentOf(const QVariantMap& edit) {
  const QVariantList extent = edit.value(QStringLiteral("extent")).toList();
  if (extent.size() != 4)
    return {};
  double v[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    v[i] = extent.at(i).toDouble(&ok);
    if (!ok)
      return {};
  }
  return QRectF(v[0], v[1], v[2], v[3]);
}

}  // namespace

QVariantMap PdfView::imageEditAt(int page, const QPointF& pagePoint) const {
  if (!m_document || !m_document->isPdf() || page < 0 || page >= m_document->pageCount())
    return {};
  return m_document->imageText()->imageEditAt(page, QRectF(pagePoint, QSizeF(0.5, 0.5)));
}

void PdfView::setImageEditHint(int page, const QRectF& rect) {
  if (page == m_imageEditHintPage && rect == m_imageEditHintRect)
    return;
  m_imageEditHintPage = page;
  m_imageEditHintRect = rect;
  emit imageEditHintChanged();
}

void PdfView::hoverImageEdit(int page, const QPointF& pagePoint) {
  const QRectF extent = page >= 0 ? extentOf(imageEditAt(page, pagePoint)) : QRectF();
  if (extent.isNull())
    setImageEditHint(-1, {});
  else
    setImageEditHint(page, extent);
}

bool PdfView::requestImageEdit(int page, const QPointF& pagePoint) {
  const QVariantMap edit = imageEditAt(page, pagePoint);
  if (edit.isEmpty())
    return false;
  emit imageEditRequested(page, edit);
  return true;
}
