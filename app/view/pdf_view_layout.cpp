// PdfView's page layout in its four modes, the fit zooms, the mappings
// between page points and view pixels, and how the current page is found.

#include "pdf_view.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMargin = 20;      // above the first and below the last row
constexpr double kGap = 14;         // between pages, rows and columns
constexpr double kSideMargins = 48; // the least room left and right together
constexpr int kFitMeasuredPages = 400;

// A row of the two-page layouts: one or two pages; a cover stands alone on
// the right half of a row twice its width.
struct Row {
  int first = 0;
  int count = 1;
  bool cover = false;
};

QList<Row> pairRows(int pages, bool book) {
  QList<Row> rows;
  int i = 0;
  if (book && pages > 0) {
    rows.append({0, 1, true});
    i = 1;
  }
  for (; i < pages; i += 2)
    rows.append({i, std::min(2, pages - i), false});
  return rows;
}

}  // namespace

void PdfView::relayout(bool keepPosition) {
  const QList<QSizeF> sizes = m_document ? m_document->pageSizes() : QList<QSizeF>();
  const int count = int(sizes.size());
  const double s = pixelsPerPoint();
  const int anchor = count < 2 ? 0 : std::clamp(m_currentPage, 0, count - 1);
  double fraction = 0;
  if (keepPosition && anchor < pageCount() && pageRects[anchor].height() > 0)
    fraction = (m_contentY - pageRects[anchor].top()) / pageRects[anchor].height();

  auto pixelSize = [&](int i) { return QSizeF(sizes[i].width() * s, sizes[i].height() * s); };
  const bool paired = m_layoutMode == 2 || m_layoutMode == 3;
  const QList<Row> rows = paired ? pairRows(count, m_layoutMode == 3) : QList<Row>();
  auto rowWidth = [&](const Row& row) {
    const double w1 = pixelSize(row.first).width();
    if (row.cover)
      return 2 * w1 + kGap;
    return row.count == 2 ? w1 + kGap + pixelSize(row.first + 1).width() : w1;
  };
  double maxWidth = 0;
  if (paired) {
    for (const Row& row : rows)
      maxWidth = std::max(maxWidth, rowWidth(row));
  } else {
    for (int i = 0; i < count; ++i)
      maxWidth = std::max(maxWidth, pixelSize(i).width());
  }
  // The pages are centred as if nothing covered the view; the content only
  // reaches far enough right that the widest row can be scrolled clear of
  // the cover, and keeps what a cover that went left in view.
  const double centred = std::max(width(), maxWidth + kSideMargins);
  m_layoutWidth = std::max(centred, (centred + maxWidth + kSideMargins) / 2 + m_coveredRight);
  m_contentWidth = std::max(m_layoutWidth, m_keptWidth);

  QList<QRectF> rects(count);
  double y = kMargin;
  if (paired) {
    for (const Row& row : rows) {
      const QSizeF a = pixelSize(row.first);
      const QSizeF b = row.count == 2 ? pixelSize(row.first + 1) : QSizeF();
      const double rowHeight = std::max(a.height(), b.height());
      const double x0 = (centred - rowWidth(row)) / 2;
      if (row.cover) {
        rects[row.first] = QRectF(QPointF(x0 + a.width() + kGap, y), a);
      } else {
        rects[row.first] = QRectF(QPointF(x0, y + (rowHeight - a.height()) / 2), a);
        if (row.count == 2)
          rects[row.first + 1] = QRectF(QPointF(x0 + a.width() + kGap, y + (rowHeight - b.height()) / 2), b);
      }
      y += rowHeight + kGap;
    }
  } else if (m_layoutMode == 1) {
    for (int i = 0; i < count; ++i)
      rects[i] = QRectF(QPointF((centred - pixelSize(i).width()) / 2, kMargin), pixelSize(i));
  } else {
    for (int i = 0; i < count; ++i) {
      const QSizeF size = pixelSize(i);
      rects[i] = QRectF(QPointF((centred - size.width()) / 2, y), size);
      y += size.height() + kGap;
    }
  }
  if (count == 0)
    m_contentHeight = 0;
  else if (m_layoutMode == 1)
    m_contentHeight = rects[anchor].height() + 2 * kMargin;
  else
    m_contentHeight = y - kGap + kMargin;
  pageRects = rects;

  if (keepPosition && anchor < count) {
    const QRectF& r = pageRects[anchor];
    m_contentY = m_layoutMode == 1 ? r.top() - kMargin + fraction * r.height() : r.top() + fraction * r.height();
  }
  emit contentSizeChanged();
  clampContent();
  updateCurrentPage();
  emit viewportChanged();
  emit overlayGeometryChanged();
  settleTimer.start();
  polish();
  update();
}

void PdfView::fitZoom() {
  // A new fit lays the pages out afresh: what a cover left in view goes.
  m_keptWidth = 0;
  const QList<QSizeF> sizes = m_document ? m_document->pageSizes() : QList<QSizeF>();
  if (sizes.isEmpty() || width() <= 0 || height() <= 0) {
    relayout(false);
    return;
  }
  const double s = pixelsPerPoint();
  const bool paired = m_layoutMode == 2 || m_layoutMode == 3;
  const int measured = std::min(int(sizes.size()), kFitMeasuredPages);
  double needed = 0;
  for (int i = 0; i < measured; ++i) {
    double w = sizes[i].width();
    if (paired && i + 1 < sizes.size())
      w += kGap / s + sizes[i + 1].width();
    needed = std::max(needed, w);
  }
  double z = (width() - kSideMargins - 8) / std::max(needed, 1.0) * 72.0 / 96.0;
  if (m_zoomMode == 2) {
    const int page = std::clamp(m_currentPage, 0, int(sizes.size()) - 1);
    z = std::min(z, (height() - 2 * kMargin) / std::max(sizes[page].height(), 1.0) * 72.0 / 96.0);
  }
  z = std::clamp(z, minZoom, maxZoom);
  const double old = m_zoom;
  targetZoom = z;
  m_zoom = z;
  relayout(true);
  if (std::abs(z - old) > 1e-6)
    emit zoomChanged();
}

void PdfView::setCoveredRight(double pixels) {
  pixels = std::max(pixels, 0.0);
  if (qFuzzyCompare(pixels + 1, m_coveredRight + 1))
    return;
  // A cover going away would pull content scrolled out from under it back
  // under the pointer: the content keeps its width until the view scrolls
  // back (moveContent).
  if (pixels < m_coveredRight)
    m_keptWidth = std::max(m_keptWidth, m_contentX + width());
  m_coveredRight = pixels;
  relayout(true);
  if (m_keptWidth <= m_layoutWidth + 0.5)
    m_keptWidth = 0;
  emit coveredRightChanged();
}

void PdfView::clampContent() {
  m_contentX = std::clamp(m_contentX, 0.0, std::max(m_contentWidth - width(), 0.0));
  m_contentY = std::clamp(m_contentY, 0.0, std::max(m_contentHeight - height(), 0.0));
}

void PdfView::updateCurrentPage() {
  const int count = pageCount();
  if (count == 0 || m_holdCurrentPage)
    return;
  int page = m_currentPage;
  if (m_layoutMode == 1) {
    page = std::clamp(m_currentPage, 0, count - 1);
  } else {
    const double line = m_contentY + 0.35 * height();
    // The first page whose bottom plus the gap is at or below the line.
    const auto it = std::partition_point(pageRects.cbegin(), pageRects.cend(),
                                         [&](const QRectF& r) { return r.bottom() + kGap < line; });
    page = std::min(int(it - pageRects.cbegin()), count - 1);
  }
  if (page != m_currentPage) {
    m_currentPage = page;
    emit currentPageChanged();
  }
}

PdfView::PageRange PdfView::visibleRange(double margin) const {
  const int count = pageCount();
  if (count == 0)
    return {};
  if (m_layoutMode == 1) {
    const int page = std::clamp(m_currentPage, 0, count - 1);
    return {page, page};
  }
  const double top = m_contentY - margin;
  const double bottom = m_contentY + height() + margin;
  const auto it = std::partition_point(pageRects.cbegin(), pageRects.cend(),
                                       [&](const QRectF& r) { return r.bottom() < top; });
  int first = int(it - pageRects.cbegin());
  // In a row of unequal pages the shorter first page may end above the line
  // while its taller neighbour reaches below it.
  if (first > 0 && first < count && pageRects[first - 1].bottom() >= top)
    --first;
  int last = first;
  while (last + 1 < count && pageRects[last + 1].top() <= bottom)
    ++last;
  return {std::clamp(first, 0, count - 1), std::clamp(last, 0, count - 1)};
}

QRectF PdfView::pageViewRect(int page) const { return pageRects[page].translated(-m_contentX, -m_contentY); }

QPointF PdfView::pageToView(int page, const QPointF& point) const {
  if (!m_document || page < 0 || page >= pageCount())
    return {};
  return pageViewRect(page).topLeft() + (point - m_document->pageBox(page).topLeft()) * pixelsPerPoint();
}

QPointF PdfView::viewToPage(int page, const QPointF& point) const {
  if (!m_document || page < 0 || page >= pageCount())
    return {};
  return m_document->pageBox(page).topLeft() + (point - pageViewRect(page).topLeft()) / pixelsPerPoint();
}

QRectF PdfView::pageRectToView(int page, const QRectF& rect) const {
  return QRectF(pageToView(page, rect.topLeft()), pageToView(page, rect.bottomRight())).normalized();
}

int PdfView::pageAt(const QPointF& point, bool nearest) const {
  if (!m_document)
    return -1;
  const PageRange range = visibleRange(0);
  for (int i = range.first; i <= range.last; ++i) {
    if (pageViewRect(i).contains(point))
      return i;
  }
  if (!nearest)
    return -1;
  int best = -1;
  double bestDistance = 0;
  for (int i = range.first; i <= range.last; ++i) {
    const QRectF r = pageViewRect(i);
    const double dx = std::max({r.left() - point.x(), 0.0, point.x() - r.right()});
    const double dy = std::max({r.top() - point.y(), 0.0, point.y() - r.bottom()});
    const double distance = dx * dx + dy * dy;
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best >= 0 ? best : m_currentPage;
}

int PdfView::pageAtViewPoint(double x, double y) const { return pageAt(QPointF(x, y), false); }

QPointF PdfView::pagePointAt(double x, double y) const {
  const int page = pageAt(QPointF(x, y), false);
  return page < 0 ? QPointF(-1, -1) : viewToPage(page, QPointF(x, y));
}

PdfView::Location PdfView::readingLocation() const {
  Location location{0, -1, m_zoom, m_zoomMode};
  if (!m_document || pageCount() == 0)
    return location;
  const QPointF line(width() / 2, m_layoutMode == 1 ? 40 : 48);
  int page = m_layoutMode == 1 ? m_currentPage : pageAt(line, true);
  if (page < 0 || page >= pageCount())
    page = std::clamp(m_currentPage, 0, pageCount() - 1);
  const QRectF box = m_document->pageBox(page);
  double y = viewToPage(page, line).y();
  if (!std::isfinite(y) || y <= box.top() + 1)
    y = -1;
  else
    y = std::min(y, box.bottom());
  location.page = page;
  location.y = y;
  return location;
}

void PdfView::setLayoutMode(int mode) {
  if (mode == m_layoutMode)
    return;
  const int page = m_currentPage;
  m_layoutMode = mode;
  if (m_zoomMode != 0)
    fitZoom();
  else
    relayout(false);
  goToPage(page, -1, false);
  emit layoutModeChanged();
}
