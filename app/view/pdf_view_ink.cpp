// PdfView's pen: strokes gathered from presses and moves on one page,
// written as one ink annotation when the pen rests for 1400 ms, the pen
// moves to another page, the tool changes or Escape is pressed.

#include "annotations/document_annotations.h"
#include "ink_overlay.h"
#include "pdf_view.h"

#include <algorithm>
#include <utility>

void PdfView::pressInk() {
  if (inkPage >= 0 && inkPage != pressPage)
    commitInk();
  inkPage = pressPage;
  inkStrokes.append({pressPagePos});
  inkTimer.stop();
  dragMode = DragMode::Ink;
  repaintOverlay();
}

void PdfView::moveInk(const QPointF& position) {
  if (inkStrokes.isEmpty() || !m_document)
    return;
  const QRectF box = m_document->pageBox(inkPage);
  const QPointF point = viewToPage(inkPage, position);
  inkStrokes.last().append(
      {std::clamp(point.x(), box.left(), box.right()), std::clamp(point.y(), box.top(), box.bottom())});
  repaintOverlay();
}

void PdfView::commitInk() {
  inkTimer.stop();
  const int page = std::exchange(inkPage, -1);
  QList<QList<QPointF>> strokes = std::exchange(inkStrokes, {});
  if (!m_document || page < 0 || strokes.isEmpty())
    return;
  m_document->annots()->createInk(page, strokes, m_toolColor, float(m_toolWidth), float(m_toolOpacity));
  repaintOverlay();
}

void PdfView::repaintOverlay() {
  if (overlay)
    overlay->refresh();
}
