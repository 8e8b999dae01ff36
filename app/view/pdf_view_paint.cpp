// The page view's frame (render thread, while the GUI thread waits): page
// shadows and backgrounds, the low-resolution page image under the sharp
// tiles of the previous and current render scale, the tint of the fillable
// form fields, the search hits, the reading mark, the compared lines, the
// text selection, the selected annotation's outline and handles, and the
// textures kept between frames.
#include "pdf_view.h"

#include "base/release_memory.h"
#include "frame_nodes.h"
#include "models/search_model.h"
#include "render_queue.h"
#include "texture_cleanup.h"
#include "texture_housekeeping.h"
#include "tile_geometry.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGTransformNode>
#include <QSGRectangleNode>
#include <QSGTexture>
#include <cmath>

namespace {

const QColor kPageColor(Qt::white);
const QColor kDarkPageColor(28, 28, 32);

QColor withAlpha(QColor color, int alpha) {
  color.setAlpha(alpha);
  return color;
}

// The rectangle with its top-left corner on a device pixel.
QRectF snapped(const QRectF& rect, double dpr) {
  return {std::round(rect.x() * dpr) / dpr, std::round(rect.y() * dpr) / dpr, rect.width(), rect.height()};
}

}  // namespace

QSGNode* PdfView::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
  // Every frame is built anew, then carried over onto the last frame's
  // nodes, so that only what changed is drawn again; the textures under it
  // are kept. The root is a transform node because the software scene graph
  // places children added to an existing node by the state it recorded for
  // their parent, and it records none for a plain node: the page was drawn
  // at the window's corner.
  QSGNode* shown = oldNode ? oldNode : new QSGTransformNode;
  if (nodesOutlivedTextures) {
    nodesOutlivedTextures = false;
    while (QSGNode* child = shown->firstChild()) {
      shown->removeChildNode(child);
      delete child;
    }
  }
  QSGNode frame;
  QSGNode* root = &frame;
  ++frameCounter;
  if (m_document && !pageRects.isEmpty() && window()) {
    const double dpr = window()->effectiveDevicePixelRatio();
    const PageRange visible = visibleRange(0);
    const QRectF viewport(0, 0, width(), height());
    for (int page = visible.first; page <= visible.last; ++page) {
      if (m_layoutMode == 1 && page != m_currentPage)
        continue;
      const QRectF rect = snapped(pageViewRect(page), dpr);
      if (rect.intersects(viewport))
        paintPage(root, page, rect);
    }
    paintAnnotSelection(root);
  }
  framenodes::carryOver(shown, root);
  dropStaleTextures();
  return shown;
}

void PdfView::paintPage(QSGNode* root, int page, const QRectF& rect) {
  // The shadow is only the band around the page: a whole translucent
  // rectangle under the opaque page would still be rasterised under every
  // pixel of it, in every frame.
  addFrameNodes(root, rect.adjusted(-3, -2, 3, 5), rect, QColor(0, 0, 0, m_darkPages ? 40 : 12));
  addFrameNodes(root, rect.adjusted(-1, -1, 1, 2), rect, QColor(0, 0, 0, m_darkPages ? 60 : 22));
  addRectNode(root, rect, m_darkPages ? kDarkPageColor : kPageColor);

  // Until a page's new pixels arrive after an edit, its last fully drawn
  // revision stands in for them.
  const qint64 revision = m_document->pageRevision(page);
  const qint64 shown = shownRevision.value(page, revision);
  const int docId = m_document->docId();
  const double preview = previewScale(page);
  QSGTexture* image = textureFor(tiles::key(docId, page, revision, preview, -1, -1, m_darkPages));
  if (!image && shown != revision)
    image = textureFor(tiles::key(docId, page, shown, preview, -1, -1, m_darkPages));
  if (image)
    addImageNode(root, image, rect);

  // The old scale's tiles stay under the new ones until those arrive.
  if (previousRenderScale > 0 && std::abs(previousRenderScale - renderScale) > 1e-6)
    paintTiles(root, page, rect, previousRenderScale, revision, revision);
  if (renderScale > 0 && paintTiles(root, page, rect, renderScale, revision, shown))
    shownRevision.insert(page, revision);

  paintFieldRects(root, page);
  paintFieldFocus(root, page);
  paintSearchMarks(root, page);
  paintReadingMark(root, page);
  paintCompareMarks(root, page);
  paintSelection(root, page);
  paintHoveredLine(root, page);
}

// The line a click of "edittext" would open, while no input is open.
void PdfView::paintHoveredLine(QSGNode* root, int page) {
  if (m_tool != QLatin1String("edittext") || !textInput.kind.isEmpty() || hoveredLinePage != page ||
      !hoveredLine.found)
    return;
  addOutline(root, pageRectToView(page, hoveredLine.box).adjusted(-2, -2, 2, 2), withAlpha(m_accentColor, 200), 1.25);
}

void PdfView::paintSearchMarks(QSGNode* root, int page) {
  const SearchModel* search = m_document->searchModel();
  const double scale = pixelsPerPoint();
  const auto toView = [&](const QRectF& rect) {
    return QRectF(pageToView(page, rect.topLeft()), rect.size() * scale).normalized();
  };
  for (const QRectF& rect : search->highlightRects(page))
    addRectNode(root, toView(rect).adjusted(-1, -1, 1, 1), QColor(255, 196, 0, 90));
  const SearchModel::Hit current = search->currentHit();
  if (current.page != page)
    return;
  for (const QRectF& rect : current.rects) {
    const QRectF mark = toView(rect).adjusted(-2, -2, 2, 2);
    addRectNode(root, mark, QColor(255, 122, 0, 110));
    addOutline(root, mark, QColor(255, 122, 0, 230), 1.5);
  }
}

bool PdfView::paintTiles(QSGNode* root, int page, const QRectF& rect, double scale, qint64 revision,
                         qint64 shown) {
  const QSize raster = tiles::rasterSize(m_document->pageSize(page), scale);
  const QRectF visible = rect & QRectF(0, 0, width(), height());
  const double viewPerPixel = pixelsPerPoint() / scale;
  const tiles::TileRange range = tiles::tilesUnderPart(visible, rect, 1 / viewPerPixel, raster, true);
  const int docId = m_document->docId();
  bool complete = true;
  for (int row = range.rows.first; row <= range.rows.last; ++row)
    for (int column = range.columns.first; column <= range.columns.last; ++column) {
      QSGTexture* texture = textureFor(tiles::key(docId, page, revision, scale, column, row, m_darkPages));
      if (!texture && shown != revision)
        texture = textureFor(tiles::key(docId, page, shown, scale, column, row, m_darkPages));
      if (!texture) {
        complete = false;
        continue;
      }
      const QRect pixels = tiles::tileRect(raster, column, row);
      addImageNode(root, texture,
                   QRectF(rect.x() + pixels.x() * viewPerPixel, rect.y() + pixels.y() * viewPerPixel,
                          pixels.width() * viewPerPixel, pixels.height() * viewPerPixel));
    }
  return complete;
}

void PdfView::paintReadingMark(QSGNode* root, int page) {
  if (page != m_readingPage)
    return;
  const double scale = pixelsPerPoint();
  for (const QRectF& rect : std::as_const(readingRects)) {
    const QRectF mark =
        QRectF(pageToView(page, rect.topLeft()), rect.size() * scale).normalized().adjusted(-2, -1, 2, 1);
    addRectNode(root, mark, withAlpha(m_accentColor, 40));
    // The underline is the accent itself, so it reads the same on any paper.
    addRectNode(root, QRectF(mark.left(), mark.bottom(), mark.width(), 2), m_accentColor);
  }
}

void PdfView::paintCompareMarks(QSGNode* root, int page) {
  const auto marks = m_document->compareMarks().constFind(page);
  if (marks == m_document->compareMarks().cend())
    return;
  const double scale = pixelsPerPoint();
  const QColor color = withAlpha(m_document->compareColor(), 80);
  for (const QRectF& rect : *marks)
    addRectNode(root, QRectF(pageToView(page, rect.topLeft()), rect.size() * scale).normalized().adjusted(-1, -1, 1, 1),
                color);
}

void PdfView::paintSelection(QSGNode* root, int page) {
  const auto rects = selectedRects.constFind(page);
  if (rects == selectedRects.cend())
    return;
  const double scale = pixelsPerPoint();
  const QColor color = withAlpha(m_accentColor, 72);
  for (const QRectF& rect : *rects)
    addRectNode(root, QRectF(pageToView(page, rect.topLeft()), rect.size() * scale).normalized(), color);
}

QSGTexture* PdfView::textureFor(const TileKey& key) {
  const auto found = textures.find(key);
  if (found != textures.end()) {
    found->lastFrame = frameCounter;
    return found->texture;
  }
  const QImage image = RenderQueue::instance()->find(key);
  if (image.isNull() || !window())
    return nullptr;
  QSGTexture* texture = window()->createTextureFromImage(image, QQuickWindow::TextureIsOpaque);
  if (!texture)
    return nullptr;
  texture->setFiltering(QSGTexture::Linear);
  textures.insert(key, TextureSlot{texture, frameCounter});
  return texture;
}

void PdfView::dropStaleTextures() {
  const bool purge = purgeTextures;
  purgeTextures = false;
  for (const TileKey& key : housekeeping::staleTextureKeys(textures, frameCounter, purge))
    delete textures.take(key).texture;
  // An idle trim ends here, once the textures are gone too: what the
  // queue, the engine and the textures freed goes back to the system, else
  // the allocator keeps it mapped.
  if (purge)
    releaseFreedMemorySoon();
}

// Qt calls this on the GUI thread (and on the render thread while a window
// shuts down), where textures may not be deleted: the window deletes them on
// its render thread before its next synchronisation, or with itself.
void PdfView::releaseResources() {
  if (textures.isEmpty())
    return;
  QList<QSGTexture*> released;
  released.reserve(textures.size());
  for (const TextureSlot& slot : std::as_const(textures))
    released.append(slot.texture);
  textures.clear();
  nodesOutlivedTextures = true;
  if (QQuickWindow* shownIn = window())
    shownIn->scheduleRenderJob(new TextureCleanup(std::move(released)), QQuickWindow::BeforeSynchronizingStage);
}

void PdfView::addRectNode(QSGNode* root, const QRectF& rect, const QColor& color) const {
  QSGRectangleNode* node = window()->createRectangleNode();
  node->setRect(rect);
  node->setColor(color);
  root->appendChildNode(node);
}

void PdfView::addFrameNodes(QSGNode* root, const QRectF& outer, const QRectF& inner, const QColor& color) const {
  addRectNode(root, QRectF(outer.left(), outer.top(), outer.width(), inner.top() - outer.top()), color);
  addRectNode(root, QRectF(outer.left(), inner.bottom(), outer.width(), outer.bottom() - inner.bottom()), color);
  addRectNode(root, QRectF(outer.left(), inner.top(), inner.left() - outer.left(), inner.height()), color);
  addRectNode(root, QRectF(inner.right(), inner.top(), outer.right() - inner.right(), inner.height()), color);
}

void PdfView::addImageNode(QSGNode* root, QSGTexture* texture, const QRectF& rect) const {
  QSGImageNode* node = window()->createImageNode();
  node->setTexture(texture);
  node->setRect(rect);
  node->setFiltering(QSGTexture::Linear);
  node->setOwnsTexture(false);
  root->appendChildNode(node);
}

void PdfView::addOutline(QSGNode* root, const QRectF& rect, const QColor& color, double lineWidth) const {
  addFrameNodes(root, rect.adjusted(-lineWidth, -lineWidth, lineWidth, lineWidth), rect, color);
}
