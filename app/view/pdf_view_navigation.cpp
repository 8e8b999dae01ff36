// PdfView's scrolling, going to pages and locations, and the back and
// forward history of reading positions.

#include "pdf_view.h"

#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHistoryDepth = 100;

bool samePlace(const PdfView::Location& a, const PdfView::Location& b) {
  return a.page == b.page && std::abs(a.y - b.y) < 2 && std::abs(a.zoom - b.zoom) < 0.001;
}

}  // namespace

void PdfView::setContentX(double x) { moveContent(m_contentX, x, false); }

void PdfView::setContentY(double y) { moveContent(m_contentY, y, true); }

void PdfView::moveContent(double& offset, double value, bool vertical) {
  const double old = offset;
  offset = value;
  clampContent();
  if (vertical)
    updateCurrentPage();
  else
    releaseKeptWidth();
  if (qFuzzyCompare(offset + 1, old + 1))
    return;
  emit viewportChanged();
  emit overlayGeometryChanged();
  polish();
  update();
  // A move made while the window handles a frame (a driver stepping the
  // content from the frame itself) is drawn by that frame; when a tile or a
  // layout change had already marked the item, its update() asks for no
  // frame after it, and the driver would stop until something else redraws.
  // The threaded render loop was also seen to drop the window's own update()
  // made as a frame began, so the platform window is asked directly too.
  if (QQuickWindow* shownIn = window()) {
    shownIn->update();
    shownIn->requestUpdate();
  }
}

// Scrolling back left gives up the width a cover that went left kept.
void PdfView::releaseKeptWidth() {
  if (m_keptWidth <= 0)
    return;
  m_keptWidth = m_contentX + width() > m_layoutWidth + 0.5 ? m_contentX + width() : 0;
  const double content = std::max(m_layoutWidth, m_keptWidth);
  if (qFuzzyCompare(content, m_contentWidth))
    return;
  m_contentWidth = content;
  emit contentSizeChanged();
}

void PdfView::scrollBy(double dx, double dy, bool smooth) {
  if (m_layoutMode == 1 && dy != 0 && m_document) {
    if (dy > 0 && m_contentY >= std::max(m_contentHeight - height(), 0.0) - 0.5 &&
        m_currentPage + 1 < pageCount()) {
      goToPage(m_currentPage + 1, -1, false);
      return;
    }
    if (dy < 0 && m_contentY <= 0.5 && m_currentPage > 0) {
      goToPage(m_currentPage - 1, -1, false);
      setContentY(m_contentHeight);
      return;
    }
  }
  if (!smooth) {
    stopAnimation();
    targetX = m_contentX + dx;
    targetY = m_contentY + dy;
    setContentX(m_contentX + dx);
    setContentY(m_contentY + dy);
    return;
  }
  if (!animating()) {
    targetX = m_contentX;
    targetY = m_contentY;
    targetZoom = m_zoom;
  }
  targetX = std::clamp(targetX + dx, 0.0, std::max(m_contentWidth - width(), 0.0));
  targetY = std::clamp(targetY + dy, 0.0, std::max(m_contentHeight - height(), 0.0));
  startAnimation();
}

void PdfView::goToPage(int page, double pageY, bool smooth) {
  if (!m_document || pageRects.isEmpty())
    return;
  page = std::clamp(page, 0, pageCount() - 1);
  const double s = pixelsPerPoint();
  const double boxTop = m_document->pageBox(page).top();
  if (m_layoutMode == 1) {
    m_currentPage = page;
    relayout(false);
    const double y = pageY >= 0 ? s * (pageY - boxTop) - 40 : 0;
    stopAnimation();
    setContentY(y);
    emit currentPageChanged();
    return;
  }
  const double top = pageRects[page].top();
  const double y = pageY >= 0 ? top + s * (pageY - boxTop) - 48 : top - 10;
  if (!smooth || std::abs(y - m_contentY) >= 3 * height()) {
    stopAnimation();
    setContentY(y);
    return;
  }
  targetX = m_contentX;
  targetY = std::clamp(y, 0.0, std::max(m_contentHeight - height(), 0.0));
  targetZoom = m_zoom;
  startAnimation();
}

void PdfView::nextPage() { goToPage(m_currentPage + (m_layoutMode >= 2 ? 2 : 1), -1, true); }

void PdfView::previousPage() { goToPage(m_currentPage - (m_layoutMode >= 2 ? 2 : 1), -1, true); }

// The first and last pages, then the very ends of the content: a page's
// top is shown a little below the view's.
void PdfView::goToStart() {
  if (!m_document || pageRects.isEmpty())
    return;
  recordHistory();
  goToPage(0, -1, false);
  setContentY(0);
}

void PdfView::goToEnd() {
  if (!m_document || pageRects.isEmpty())
    return;
  recordHistory();
  goToPage(pageCount() - 1, -1, false);
  setContentY(m_contentHeight);
}

void PdfView::jumpTo(int page, double pageY, double zoom) {
  if (!m_document || pageRects.isEmpty())
    return;
  recordHistory();
  bool smooth = true;
  if (zoom > 0 && std::isfinite(zoom) && std::abs(zoom - m_zoom) > 0.001) {
    stopAnimation();
    zoomTo(zoom, false);
    smooth = false;
  }
  goToPage(page, pageY, smooth);
}

void PdfView::recordHistory() {
  if (!m_document || pageRects.isEmpty())
    return;
  const Location here = readingLocation();
  if (!backStack.isEmpty() && samePlace(backStack.last(), here)) {
    if (!forwardStack.isEmpty()) {
      forwardStack.clear();
      emit navHistoryChanged();
    }
    return;
  }
  pushHistory(backStack, here);
  forwardStack.clear();
  emit navHistoryChanged();
}

void PdfView::pushHistory(QList<Location>& stack, const Location& location) {
  stack.append(location);
  if (stack.size() > kHistoryDepth)
    stack.removeFirst();
}

void PdfView::goBack() {
  if (backStack.isEmpty())
    return;
  pushHistory(forwardStack, readingLocation());
  goToLocation(backStack.takeLast());
  emit navHistoryChanged();
}

void PdfView::goForward() {
  if (forwardStack.isEmpty())
    return;
  pushHistory(backStack, readingLocation());
  goToLocation(forwardStack.takeLast());
  emit navHistoryChanged();
}

void PdfView::goToLocation(const Location& location) {
  if (!m_document || pageRects.isEmpty())
    return;
  stopAnimation();
  if (location.zoomMode != 0 && location.zoomMode != m_zoomMode) {
    m_zoomMode = location.zoomMode;
    fitZoom();
    emit zoomChanged();
  } else if (location.zoomMode == 0 && (m_zoomMode != 0 || std::abs(location.zoom - m_zoom) > 0.001)) {
    zoomTo(location.zoom, false);
  }
  goToPage(location.page, location.y, false);
}

QVariantMap PdfView::currentLocation() const {
  const Location location = readingLocation();
  return {{QStringLiteral("page"), location.page},
          {QStringLiteral("y"), location.y},
          {QStringLiteral("zoom"), location.zoom}};
}
