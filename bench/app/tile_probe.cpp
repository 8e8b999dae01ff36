/*
 * Works out which images a page view's frame must show, and times each wanted image from request
 * to arrival. A key enters both the record table and its page's waiting set; a cache hit takes it
 * out of waiting but keeps its record, while losing interest first removes both. After each frame
 * the probe takes in the view's state, tileReady catches arrivals in between, and figures reads
 * the surviving records.
 */
#include "tile_probe.h"

#include "view/render_queue.h"
#include "view/tile_geometry.h"

#include <algorithm>

// The same cut as PdfView::renderComplete and the polish's page images.
QList<TileKey> PdfViewBench::visibleKeys(const PdfView* view) {
  QList<TileKey> keys;
  EditorDocument* doc = view->m_document.data();
  if (!doc || view->pageRects.isEmpty() || view->renderScale <= 0)
    return keys;
  const PdfView::PageRange visible = view->visibleRange(0);
  const QRectF viewport(view->m_contentX, view->m_contentY, view->width(), view->height());
  const double pixelsPerViewPixel = view->renderScale / view->pixelsPerPoint();
  for (int page = visible.first; page <= visible.last; ++page) {
    const qint64 revision = doc->pageRevision(page);
    // Tile indices of -1 mark the whole-page image. It is added before the layout check, so in
    // mode 1 the other pages in range still contribute theirs.
    keys.append(tiles::key(doc->docId(), page, revision, view->previewScale(page), -1, -1, view->m_darkPages));
    if (view->m_layoutMode == 1 && page != view->m_currentPage)
      continue;
    const QRectF rect = view->pageRects.at(page);
    const QRectF shown = rect & viewport;
    if (shown.isEmpty())
      continue;
    const QSize raster = tiles::rasterSize(doc->pageSize(page), view->renderScale);
    const tiles::TileRange range = tiles::tilesUnderPart(shown, rect, pixelsPerViewPixel, raster, false);
    for (int row = range.rows.first; row <= range.rows.last; ++row)
      for (int column = range.columns.first; column <= range.columns.last; ++column)
        keys.append(tiles::key(doc->docId(), page, revision, view->renderScale, column, row, view->m_darkPages));
  }
  return keys;
}

qint64 PdfViewBench::wantedBytes(const PdfView* view) {
  qint64 bytes = 0;
  for (const TileKey& key : view->wantedTiles)
    bytes += RenderQueue::instance()->find(key).sizeInBytes();
  return bytes;
}

void TileProbe::lookUp(const TileKey& key, Times& times, double nowMs) {
  if (times.readyMs >= 0 || RenderQueue::instance()->find(key).isNull())
    return;
  times.readyMs = nowMs;
  m_waiting[key.page].remove(key);
}

void TileProbe::afterFrame(double nowMs) {
  const QSet<TileKey>& wanted = PdfViewBench::wanted(m_view);
  // An arrived key keeps its record, so wanting it again later does not restart its times.
  for (const TileKey& key : wanted)
    if (!m_keys.contains(key)) {
      m_keys.insert(key, Times{nowMs, -1, -1});
      m_waiting[key.page].insert(key);
    }
  // Keys no longer wanted and not arrived were cancelled or scrolled away.
  for (auto page = m_waiting.begin(); page != m_waiting.end();) {
    for (auto it = page->begin(); it != page->end();) {
      if (wanted.contains(*it)) {
        ++it;
        continue;
      }
      // Goes before the erase, which would invalidate the key it refers to.
      m_keys.remove(*it);
      ++m_dropped;
      it = page->erase(it);
    }
    page = page->isEmpty() ? m_waiting.erase(page) : std::next(page);
  }
  for (const TileKey& key : PdfViewBench::visibleKeys(m_view)) {
    const auto it = m_keys.find(key);
    if (it != m_keys.end() && it->visibleMs < 0)
      it->visibleMs = nowMs;
  }
  // A copy, since lookUp removes arrived keys from m_waiting during the loop. A key already cached
  // when first seen gets equal asked and ready times.
  const QHash<int, QSet<TileKey>> waiting = m_waiting;
  for (const QSet<TileKey>& keys : waiting)
    for (const TileKey& key : keys)
      lookUp(key, m_keys[key], nowMs);
}

void TileProbe::tileReady(int page, double nowMs) {
  const QSet<TileKey> keys = m_waiting.value(page);
  for (const TileKey& key : keys)
    lookUp(key, m_keys[key], nowMs);
}

TileProbe::Figures TileProbe::figures(bool previews) const {
  Figures figures;
  for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
    if ((it.key().tileX < 0) != previews || it->visibleMs < 0)
      continue;
    if (it->readyMs < 0) {
      ++figures.neverArrived;
      continue;
    }
    figures.askedToReady.append(it->readyMs - it->askedMs);
    // Asked at 10, visible at 30 and ready at 50 gives 40 and 20; ready at 20 gives 10 and 0.
    figures.visibleToReady.append(std::max(it->readyMs - it->visibleMs, 0.0));
  }
  return figures;
}
