// PdfView's text markups: the selected text turned into highlights,
// underlines, strike-outs, squiggles or redaction marks, and the markup
// tools' drag, which selects text and marks it on release (the highlighter
// also marks a bare area).

#include "annotations/document_annotations.h"
#include "pdf_view.h"

#include <algorithm>
#include <utility>

namespace {

constexpr double kMinHighlightArea = 2;  // page points each way

}  // namespace

void PdfView::markSelection(const QString& type, const QColor& given) {
  if (!m_document || selectedRects.isEmpty())
    return;
  QColor color = type == QLatin1String("highlight")   ? QColor(255, 214, 10)
                 : type == QLatin1String("strikeout") ? QColor(229, 57, 53)
                                                      : QColor(61, 90, 254);
  if (given.isValid())
    color = given;
  else if (m_tool == type)
    color = m_toolColor;
  const QMap<int, QList<QRectF>> marked = selectedRects;
  clearSelection();
  for (auto page = marked.cbegin(); page != marked.cend(); ++page)
    if (m_document->annots()->createMarkup(page.key(), type, page.value(), color, 1.0f) < 0)
      emit notice(m_document->lastError());
}

void PdfView::redactSelection() {
  if (!m_document || selectedRects.isEmpty())
    return;
  const QMap<int, QList<QRectF>> marked = selectedRects;
  clearSelection();
  bool added = false;
  for (auto page = marked.cbegin(); page != marked.cend(); ++page) {
    if (m_document->annots()->createRedaction(page.key(), QRectF(), page.value()) >= 0)
      added = true;
    else
      emit notice(m_document->lastError());
  }
  if (added)
    emit notice(tr("가리기 표시를 추가했습니다. '가리기 적용'을 누르면 영구 삭제됩니다."));
}

// A markup tool's press on a page: it selects from the press point, words
// from a double click on.
void PdfView::pressMarkup() {
  dragMode = DragMode::MarkupDrag;
  const int granularity = clickCount > 1 ? 1 : 0;
  selectionAnchorPage = pressPage;
  selectionAnchor = pressPagePos;
  selectionGranularity = granularity;
  setSelection(pressPage, pressPagePos, pressPage, pressPagePos, granularity);
}

void PdfView::releaseMarkup(const QPointF& position) {
  if (!m_document)
    return;
  if (!selectedRects.isEmpty()) {
    const QMap<int, QList<QRectF>> marked = selectedRects;
    clearSelection();
    for (auto page = marked.cbegin(); page != marked.cend(); ++page)
      if (m_document->annots()->createMarkup(page.key(), m_tool, page.value(), m_toolColor, float(m_toolOpacity)) < 0)
        emit notice(m_document->lastError());
    return;
  }
  // No text under the drag: the highlighter alone marks the dragged area,
  // kept inside the page.
  if (m_tool != QLatin1String("highlight") || !moved || pressPage < 0)
    return;
  const QRectF box = m_document->pageBox(pressPage);
  QPointF end = viewToPage(pressPage, position);
  end = {std::clamp(end.x(), box.left(), box.right()), std::clamp(end.y(), box.top(), box.bottom())};
  const QRectF area = QRectF(pressPagePos, end).normalized();
  if (area.width() > kMinHighlightArea && area.height() > kMinHighlightArea &&
      m_document->annots()->createMarkup(pressPage, QStringLiteral("highlight"), {area}, m_toolColor,
                                         float(m_toolOpacity)) < 0)
    emit notice(m_document->lastError());
}
