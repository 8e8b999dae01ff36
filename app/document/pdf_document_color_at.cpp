// The eyedropper's colour: the colour under a point of a page, taken from a
// few pixels drawn around it, and a speck drawn ahead on a pool thread so
// that the first pick of a page does not wait for its pictures to scale.

#include <QThreadPool>

#include <cmath>
#include <optional>

#include "document/document_leases.h"
#include "pdf_document.h"
#include "pixel_medians.h"

namespace {

// The pixels a point of the page a colour is taken from is drawn at.
constexpr double kColorScale = 3;

}  // namespace

QColor PdfDocument::colorAt(int page, QPointF point) {
  if (page < 0 || page >= pageCount())
    return {};
  // The 3 x 3 pixels at scale 3 around the point: their median keeps a
  // thin line's colour and passes over a lone speck.
  const QRectF box = pageBox(page);
  const int left = int(std::floor((point.x() - box.left()) * kColorScale)) - 1;
  const int top = int(std::floor((point.y() - box.top()) * kColorScale)) - 1;
  const QImage pixels = render(page, kColorScale, QRect(left, top, 3, 3), false);
  if (pixels.isNull())
    return {};
  const QImage rgb = pixels.convertToFormat(QImage::Format_RGB32);
  const std::optional<QRgb> median = regionMedian(rgb, 0, 0, rgb.width(), rgb.height());
  return median ? QColor::fromRgb(qRed(*median), qGreen(*median), qBlue(*median)) : QColor();
}

void PdfDocument::prepareColorAt(int page) {
  if (page < 0 || page >= pageCount())
    return;
  const int docId = m_docId;
  QThreadPool::globalInstance()->start([this, docId, page] {
    const DocumentLease lease(this, docId);
    if (PdfDocument* const doc = lease.document())
      doc->render(page, kColorScale, QRect(0, 0, 1, 1), false);
  });
}
