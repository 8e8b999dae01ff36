// The render-thread side of drawing a PdfView: the scene-graph nodes of each
// frame and the view's textures. Not built yet: the view draws nothing.

#include "pdf_view.h"

#include <QSGNode>

QSGNode* PdfView::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) {
  Q_UNUSED(data);
  delete oldNode;
  return nullptr;
}

void PdfView::releaseResources() {}

QSGTexture* PdfView::textureFor(const TileKey& key) {
  Q_UNUSED(key);
  return nullptr;
}

void PdfView::addRectNode(QSGNode* root, const QRectF& rect, const QColor& color) const {
  Q_UNUSED(root);
  Q_UNUSED(rect);
  Q_UNUSED(color);
}

void PdfView::addImageNode(QSGNode* root, QSGTexture* texture, const QRectF& rect) const {
  Q_UNUSED(root);
  Q_UNUSED(texture);
  Q_UNUSED(rect);
}

void PdfView::addOutline(QSGNode* root, const QRectF& rect, const QColor& color, double lineWidth) const {
  Q_UNUSED(root);
  Q_UNUSED(rect);
  Q_UNUSED(color);
  Q_UNUSED(lineWidth);
}
