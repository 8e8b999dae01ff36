// The GUI-thread side of drawing a PdfView: which page images and tiles it
// asks the render queue for, when the render scale moves, idle trimming, tile
// arrival, the reading mark and revealing a search result. Not built yet:
// every member does nothing, so the view lays out and scrolls without pixels.

#include "pdf_view.h"

void PdfView::updatePolish() {}

void PdfView::settle() {}

void PdfView::trimIdle() {}

void PdfView::tileArrived(int docId, int page) {
  Q_UNUSED(docId);
  Q_UNUSED(page);
}

void PdfView::showSearchResult() {}

void PdfView::setReadingMark(int page, const QVariantList& rects) {
  Q_UNUSED(page);
  Q_UNUSED(rects);
}

void PdfView::clearReadingMark() {}

void PdfView::revealRect(int page, const QRectF& rect) {
  Q_UNUSED(page);
  Q_UNUSED(rect);
}

double PdfView::previewScale(int page) const {
  Q_UNUSED(page);
  return 0;
}

double PdfView::targetRenderScale() const { return 0; }

bool PdfView::renderComplete() const { return false; }
