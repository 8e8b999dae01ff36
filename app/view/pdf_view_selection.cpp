// PdfView's text selection: from an anchor to a focus over at most 41
// pages, its rectangles and text from the document's text queries, copying,
// and what becomes of it when the document changes.

#include "pdf_view.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace {

// The selection covers the page it starts on and the next 40.
constexpr int kMorePages = 40;

// The selection's pages in reading order: the lower page's point first.
struct Span {
  int startPage;
  QPointF start;
  int endPage;
  QPointF end;
  int lastPage;
};

Span spanOf(int anchorPage, const QPointF& anchor, int focusPage, const QPointF& focus) {
  Span span = anchorPage <= focusPage ? Span{anchorPage, anchor, focusPage, focus, 0}
                                      : Span{focusPage, focus, anchorPage, anchor, 0};
  span.lastPage = std::min(span.endPage, span.startPage + kMorePages);
  return span;
}

}  // namespace

void PdfView::setSelection(int anchorPage, const QPointF& anchor, int focusPage, const QPointF& focus,
                           int granularity) {
  selectionAnchorPage = anchorPage;
  selectionAnchor = anchor;
  selectionFocusPage = focusPage;
  selectionFocus = focus;
  selectionGranularity = granularity;
  selectedRects.clear();
  QHash<int, SelectionPart> parts;
  if (anchorPage >= 0 && focusPage >= 0 && m_document) {
    const Span span = spanOf(anchorPage, anchor, focusPage, focus);
    for (int page = span.startPage; page <= span.lastPage; ++page) {
      const QRectF box = m_document->pageBox(page);
      const bool first = page == span.startPage;
      const bool last = page == span.endPage;
      SelectionPart part{m_document->pageRevision(page), first ? span.start : box.topLeft(),
                         last ? span.end : box.bottomRight(), first || last ? granularity : 0, {}, {}};
      // A drag moves one end: every other page keeps what it had, so a move
      // asks the engine about one page instead of up to 41.
      const auto kept = selectionParts.constFind(page);
      if (kept != selectionParts.cend() && kept->stamp == part.stamp && kept->from == part.from &&
          kept->to == part.to && kept->granularity == part.granularity) {
        part = *kept;
      } else {
        part.rects = m_document->textPages().selectionRects(page, part.from, part.to, part.granularity);
        // The text is read now, while the page's text page is at hand: read
        // later, the pages of a long selection would have left the cache.
        QPointF from = part.from;
        QPointF to = part.to;
        if (part.granularity > 0)
          m_document->textPages().snapSelection(page, from, to, part.granularity);
        part.text = m_document->textPages().selectionText(page, from, to);
      }
      if (!part.rects.isEmpty())
        selectedRects.insert(page, part.rects);
      parts.insert(page, std::move(part));
    }
  }
  selectionParts = std::move(parts);
  emit selectionChanged();
  emit overlayGeometryChanged();
  update();
}

void PdfView::clearSelection() {
  if (selectedRects.isEmpty() && selectionAnchorPage == -1)
    return;
  selectedRects.clear();
  selectionParts.clear();
  selectionAnchorPage = -1;
  emit selectionChanged();
  emit overlayGeometryChanged();
  update();
}

void PdfView::forgetSelectionRects() {
  if (selectedRects.isEmpty() && selectionParts.isEmpty())
    return;
  selectedRects.clear();
  selectionParts.clear();
  emit selectionChanged();
  emit overlayGeometryChanged();
  update();
}

QString PdfView::selectedText() const {
  if (!m_document || selectionAnchorPage == -1 || selectedRects.isEmpty())
    return {};
  const Span span = spanOf(selectionAnchorPage, selectionAnchor, selectionFocusPage, selectionFocus);
  QString text;
  for (int page = span.startPage; page <= span.lastPage; ++page) {
    if (!text.isEmpty())
      text += QLatin1Char('\n');
    text += selectionParts.value(page).text;
  }
  return text;
}

QRectF PdfView::selectionBounds() const {
  if (selectedRects.isEmpty())
    return {};
  const auto first = selectedRects.constBegin();
  QRectF bounds;
  for (const QRectF& rect : first.value())
    bounds |= rect;
  return QRectF(pageToView(first.key(), bounds.topLeft()), bounds.size() * pixelsPerPoint());
}

void PdfView::selectAllOnPage(int page) {
  if (!m_document)
    return;
  if (page < 0)
    page = m_currentPage;
  if (page >= m_document->pageCount())
    return;
  const QRectF box = m_document->pageBox(page);
  setSelection(page, box.topLeft(), page, box.bottomRight(), 0);
  offerSelection();
}

bool PdfView::copySelection() {
  const QString text = selectedText();
  if (text.isEmpty())
    return false;
  QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
  return true;
}

// On X11 what is selected is offered as the primary selection, which a
// middle click in another program pastes.
void PdfView::offerSelection() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard->supportsSelection())
    return;
  if (const QString text = selectedText(); !text.isEmpty())
    clipboard->setText(text, QClipboard::Selection);
}
