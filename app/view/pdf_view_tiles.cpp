// The page view's tile requests (GUI thread): the render scale that follows
// the zoom once it has been still for a moment, the page images and tiles
// each polish asks the render queue for, giving memory back when idle, tile
// arrival, the reading mark, the current search hit and revealing a
// rectangle of a page.
#include "pdf_view.h"

#include "base/engine_setup.h"
#include "base/startup_trace.h"
#include "models/search_model.h"
#include "render_queue.h"
#include "tile_geometry.h"

#include <QQuickWindow>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Page images are kept for this many pages around the visible ones, so fast
// scrolling always shows a readable page.
constexpr int kPreviewPagesAround = 4;
// What polishing and the idle trim keep besides the wanted images.
constexpr int kPolishExtraKiB = 64 * 1024;
constexpr int kIdleExtraKiB = 24 * 1024;
constexpr quint64 kIdleEngineCacheBytes = 32ull * 1024 * 1024;

// "first page fully rendered" is written once per process, by whichever
// view gets there first.
std::atomic<bool> firstPageTraced{false};

// A rectangle from QML: a rect value, or a map with x, y, width and height.
QRectF rectFrom(const QVariant& value) {
  if (value.canConvert<QRectF>())
    return value.toRectF();
  const QVariantMap map = value.toMap();
  return {map.value(QStringLiteral("x")).toDouble(), map.value(QStringLiteral("y")).toDouble(),
          map.value(QStringLiteral("width")).toDouble(), map.value(QStringLiteral("height")).toDouble()};
}

bool inRange(const PdfView::PageRange& range, int page) { return page >= range.first && page <= range.last; }

}  // namespace

double PdfView::previewScale(int page) const {
  return tiles::previewScale(m_document ? m_document->pageSize(page) : QSizeF());
}

double PdfView::targetRenderScale() const {
  return pixelsPerPoint() * (window() ? window()->effectiveDevicePixelRatio() : 1.0);
}

bool PdfView::renderScaleLags() const { return std::abs(targetRenderScale() - renderScale) > 1e-6; }

void PdfView::settle() {
  if (renderScaleLags()) {
    previousRenderScale = renderScale;
    renderScale = targetRenderScale();
  }
  polish();
  update();
}

void PdfView::updatePolish() {
  EditorDocument* doc = m_document.data();
  // A hidden view (behind the page grid) asks for nothing: its renders would
  // only hold up the thumbnails. It asks again when it shows.
  if (!doc || !window() || pageRects.isEmpty() || !isVisible())
    return;
  // Before the view has its size the zoom is not yet fitted to it: tiles at
  // that scale would be thrown away as the fit comes, and the sharp first
  // page would wait for the settle after it.
  if (renderScale <= 0 && (width() <= 0 || height() <= 0))
    return;
  if (renderScale <= 0)
    renderScale = targetRenderScale();
  RenderQueue* queue = RenderQueue::instance();
  QSet<TileKey> wanted;
  const int docId = doc->docId();
  const PageRange visible = visibleRange(0);
  // The links of the pages in view read ahead, so that a hover finds them.
  for (int page = visible.first; page <= visible.last; ++page)
    doc->links()->prepare(page);
  collectFieldRects(visible);

  // Low-resolution images of the visible pages and a few around them.
  const int firstPreview = std::max(visible.first - kPreviewPagesAround, 0);
  const int lastPreview = std::min(pageCount() - 1, visible.last + kPreviewPagesAround);
  for (int page = firstPreview; page <= lastPreview; ++page) {
    const double scale = previewScale(page);
    const TileKey key = tiles::key(docId, page, doc->pageRevision(page), scale, -1, -1, m_darkPages);
    wanted.insert(key);
    queue->request(doc, key, scale, tiles::previewRect(doc->pageSize(page), scale),
                   inRange(visible, page) ? RenderQueue::VisiblePagePriority : RenderQueue::PrefetchedPagePriority,
                   this);
  }

  // Sharp tiles of what meets the viewport grown by the prefetch margins;
  // none during a long scroll, which the page images carry.
  PageRange tilePages = visibleRange(0.6 * height());
  if (animating() && std::abs(targetY - m_contentY) > height())
    tilePages.last = tilePages.first - 1;
  const QRectF viewport(m_contentX, m_contentY, width(), height());
  const QRectF prefetch = viewport.adjusted(-0.25 * width(), -0.6 * height(), 0.25 * width(), 0.6 * height());
  const double pixelsPerViewPixel = renderScale / pixelsPerPoint();
  // While the zoom is still moving (a slider drag, a pinch) the tiles at
  // hand are stretched: tiles of the old scale that only this step brings
  // into view would be thrown away once the new scale settles.
  const bool zoomMoving = renderScaleLags();
  for (int page = tilePages.first; page <= tilePages.last; ++page) {
    if (m_layoutMode == 1 && page != m_currentPage)
      continue;
    const QRectF rect = pageRects.at(page);
    const QRectF met = rect & prefetch;
    if (met.isEmpty())
      continue;
    const QSize raster = tiles::rasterSize(doc->pageSize(page), renderScale);
    const tiles::TileRange range = tiles::tilesUnderPart(met, rect, pixelsPerViewPixel, raster, false);
    const QRectF shown = rect & viewport;
    const qint64 revision = doc->pageRevision(page);
    for (int row = range.rows.first; row <= range.rows.last; ++row)
      for (int column = range.columns.first; column <= range.columns.last; ++column) {
        const QRect pixels = tiles::tileRect(raster, column, row);
        const TileKey key = tiles::key(docId, page, revision, renderScale, column, row, m_darkPages);
        wanted.insert(key);
        if (zoomMoving)
          continue;
        const QRectF tileInContent(rect.left() + pixels.x() / pixelsPerViewPixel,
                                   rect.top() + pixels.y() / pixelsPerViewPixel,
                                   pixels.width() / pixelsPerViewPixel, pixels.height() / pixelsPerViewPixel);
        queue->request(doc, key, renderScale, pixels,
                       tileInContent.intersects(shown) ? RenderQueue::VisibleTilePriority
                                                       : RenderQueue::PrefetchedTilePriority,
                       this);
      }
  }

  queue->cancelUnwanted(this, wanted);
  queue->trimTo(wanted, kPolishExtraKiB);
  wantedTiles = wanted;
  trimTimer.start();
}

void PdfView::trimIdle() {
  // Rendering still under way would only refill what a trim drops.
  if (RenderQueue::instance()->trimWhenIdle(wantedTiles, kIdleExtraKiB)) {
    trimTimer.start();
    return;
  }
  trimEngineCaches(kIdleEngineCacheBytes);
  purgeTextures = true;
  update();
}

void PdfView::tileArrived(int docId, int page) {
  if (!m_document || docId != m_document->docId())
    return;
  if (inRange(visibleRange(height()), page))
    update();
  if (startupTraceOn() && !firstPageTraced.load() && renderComplete() && !firstPageTraced.exchange(true))
    startupTrace("first page fully rendered");
}

bool PdfView::renderComplete() const {
  EditorDocument* doc = m_document.data();
  // Until the render scale follows the zoom, the view shows the old scale's
  // tiles stretched, however many of them are in.
  if (!doc || pageRects.isEmpty() || renderScale <= 0 || renderScaleLags())
    return false;
  RenderQueue* queue = RenderQueue::instance();
  const PageRange visible = visibleRange(0);
  const QRectF viewport(m_contentX, m_contentY, width(), height());
  const double pixelsPerViewPixel = renderScale / pixelsPerPoint();
  for (int page = visible.first; page <= visible.last; ++page) {
    if (m_layoutMode == 1 && page != m_currentPage)
      continue;
    const QRectF rect = pageRects.at(page);
    const QRectF shown = rect & viewport;
    if (shown.isEmpty())
      continue;
    const QSize raster = tiles::rasterSize(doc->pageSize(page), renderScale);
    const tiles::TileRange range = tiles::tilesUnderPart(shown, rect, pixelsPerViewPixel, raster, false);
    const qint64 revision = doc->pageRevision(page);
    for (int row = range.rows.first; row <= range.rows.last; ++row)
      for (int column = range.columns.first; column <= range.columns.last; ++column)
        if (queue->find(tiles::key(doc->docId(), page, revision, renderScale, column, row, m_darkPages)).isNull())
          return false;
  }
  return true;
}

void PdfView::setReadingMark(int page, const QVariantList& rects) {
  m_readingPage = page;
  readingRects.clear();
  QRectF united;
  for (const QVariant& value : rects) {
    const QRectF rect = rectFrom(value);
    readingRects.append(rect);
    united |= rect;
  }
  update();
  if (m_document && page >= 0 && !united.isEmpty())
    revealRect(page, united);
}

void PdfView::clearReadingMark() {
  m_readingPage = -1;
  readingRects.clear();
  update();
}

void PdfView::showSearchResult() {
  if (!m_document)
    return;
  const SearchModel::Hit hit = m_document->searchModel()->currentHit();
  update();
  if (hit.page < 0 || hit.rects.isEmpty())
    return;
  if (hit.page != m_currentPage)
    recordHistory();
  revealRect(hit.page, hit.rects.first());
}

void PdfView::revealRect(int page, const QRectF& rect) {
  if (!m_document || page < 0 || page >= pageCount())
    return;
  // In single-page layout every page lies at the same place, so only the
  // shown page can already be in view.
  const bool onShownPage = m_layoutMode != 1 || page == m_currentPage;
  const QPointF topLeft = pageToView(page, rect.topLeft());
  const QPointF bottomRight = pageToView(page, rect.bottomRight());
  // What a panel covers is out of view.
  const double open = width() - m_coveredRight;
  const bool acrossInView = topLeft.x() > 0 && topLeft.x() < open;
  if (onShownPage && topLeft.y() > 40 && bottomRight.y() < height() - 60 && acrossInView)
    return;
  if (!onShownPage) {
    goToPage(page, rect.top(), false);
    return;
  }
  const double scale = pixelsPerPoint();
  const QRectF pageRect = pageRects.at(page);
  const QRectF box = m_document->pageBox(page);
  targetX = m_contentX;
  if (pageRect.width() > open || !acrossInView)
    targetX = std::clamp(pageRect.left() + scale * (rect.left() - box.x()) - open / 3, 0.0,
                         std::max(m_contentWidth - width(), 0.0));
  targetY = std::clamp(pageRect.top() + scale * (rect.top() - box.y()) - height() / 3, 0.0,
                       std::max(m_contentHeight - height(), 0.0));
  targetZoom = m_zoom;
  if (std::abs(targetY - m_contentY) > 3 * height()) {
    setContentX(targetX);
    setContentY(targetY);
  } else {
    startAnimation();
  }
}
