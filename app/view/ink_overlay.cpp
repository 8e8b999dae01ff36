// The overlay's drawing, in the order it stacks: pen strokes, the area
// tool's preview, the placement preview.

#include "ink_overlay.h"

#include "pdf_view.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
  return color;
}

QPen toolPen(const QColor& color, double opacity, double width) {
  return QPen(withAlpha(color, opacity), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A stroke through its points: quadratic pieces through the midpoints, so
// the curve is smooth without passing exactly through each sample.
QPainterPath smoothPath(const QList<QPointF>& points) {
  QPainterPath path(points.first());
  for (qsizetype i = 1; i + 1 < points.size(); ++i)
    path.quadTo(points[i], (points[i] + points[i + 1]) / 2);
  path.lineTo(points.last());
  return path;
}

}  // namespace

InkOverlay::InkOverlay(PdfView* view) : QQuickPaintedItem(view), view(view) {
  setAcceptedMouseButtons(Qt::NoButton);
  setAntialiasing(true);
  setZ(10);
  setFillColor(Qt::transparent);
  setVisible(false);
}

bool InkOverlay::hasInk() const { return view->inkPage >= 0 && !view->inkStrokes.isEmpty(); }

bool InkOverlay::hasAreaDrag() const { return view->dragMode == PdfView::DragMode::AreaDrag && view->moved; }

bool InkOverlay::hasPlacement() const {
  return view->m_tool == QLatin1String("place") && !view->placementImage.isNull();
}

bool InkOverlay::hasContent() const {
  return view->document() && (hasInk() || hasAreaDrag() || hasPlacement() || view->selectedAnnotRotatable());
}

void InkOverlay::refresh() {
  // Empty, the overlay would still be a transparent picture the size of the
  // view blended over the pages in every frame.
  setVisible(hasContent());
  update();
}

void InkOverlay::paint(QPainter* painter) {
  if (!view->document())
    return;
  painter->setRenderHint(QPainter::Antialiasing, true);
  const double scale = view->pixelsPerPoint();
  paintInk(painter, scale);
  paintAreaDrag(painter, scale);
  paintPlacement(painter, scale);
  view->paintAnnotOverlay(painter);
}

void InkOverlay::paintInk(QPainter* painter, double scale) const {
  if (!hasInk())
    return;
  painter->setPen(toolPen(view->m_toolColor, view->m_toolOpacity, std::max(scale * view->m_toolWidth, 1.0)));
  painter->setBrush(Qt::NoBrush);
  for (const QList<QPointF>& stroke : view->inkStrokes) {
    QList<QPointF> points;
    points.reserve(stroke.size());
    for (const QPointF& point : stroke)
      points.append(view->pageToView(view->inkPage, point));
    if (points.size() == 1)
      painter->drawPoint(points.first());
    else if (points.size() == 2)
      painter->drawLine(points.first(), points.last());
    else if (!points.isEmpty())
      painter->drawPath(smoothPath(points));
  }
}

void InkOverlay::paintAreaDrag(QPainter* painter, double scale) const {
  if (!hasAreaDrag())
    return;
  const QString& tool = view->m_tool;
  const QPointF a = view->pressPos;
  const QPointF b = view->lastMovePos;
  const QRectF r = QRectF(a, b).normalized();
  const QColor accent = view->m_accentColor;
  const QPen pen = toolPen(view->m_toolColor, view->m_toolOpacity, std::max(scale * view->m_toolWidth, 1.0));
  if (tool == QLatin1String("square") || tool == QLatin1String("circle") || tool == QLatin1String("cloud")) {
    painter->setPen(pen);
    if (view->m_toolFill.alpha() != 0)
      painter->setBrush(view->m_toolFill);
    else
      painter->setBrush(Qt::NoBrush);
    if (tool == QLatin1String("square"))
      painter->drawRect(r);
    else if (tool == QLatin1String("circle"))
      painter->drawEllipse(r);
    else
      painter->drawRoundedRect(r, 10, 10);
  } else if (tool == QLatin1String("line") || tool == QLatin1String("arrow")) {
    painter->setPen(pen);
    painter->drawLine(a, b);
    if (tool == QLatin1String("arrow") && a != b) {
      const double length = std::max(scale * view->m_toolWidth * 4, 10.0);
      const double angle = std::atan2(a.y() - b.y(), a.x() - b.x());
      const double spread = qDegreesToRadians(25.0);
      const QPointF left = b + length * QPointF(std::cos(angle + spread), std::sin(angle + spread));
      const QPointF right = b + length * QPointF(std::cos(angle - spread), std::sin(angle - spread));
      painter->drawLine(b, left);
      painter->drawLine(b, right);
      painter->setBrush(withAlpha(view->m_toolColor, view->m_toolOpacity));
      painter->drawPolygon(QPolygonF{b, left, right});
    }
  } else if (tool == QLatin1String("link") || tool.startsWith(QLatin1String("field-")) ||
             tool == QLatin1String("signfield")) {
    painter->setPen(QPen(accent, 1.5, Qt::DashLine));
    painter->setBrush(withAlpha(accent, 28 / 255.0));
    painter->drawRoundedRect(r, 3, 3);
  } else if (tool == QLatin1String("redact")) {
    painter->setPen(QPen(QColor(220, 38, 38), 1.5, Qt::SolidLine));
    painter->setBrush(QColor(220, 38, 38, 40));
    painter->drawRect(r);
  } else if (tool == QLatin1String("erase")) {
    painter->setPen(QPen(QColor(234, 88, 12), 1.5, Qt::DashLine));
    painter->setBrush(QColor(255, 255, 255, 170));
    painter->drawRect(r);
  } else {
    painter->setPen(QPen(accent, 1.25, Qt::DashLine));
    painter->setBrush(withAlpha(accent, 20 / 255.0));
    painter->drawRoundedRect(r, 3, 3);
  }
}

void InkOverlay::paintPlacement(QPainter* painter, double scale) const {
  if (!hasPlacement())
    return;
  const QImage& image = view->placementImage;
  const double ratio = double(image.height()) / (image.width() < 2 ? 1 : image.width());
  QRectF r;
  if (view->dragMode == PdfView::DragMode::PlaceImage && view->moved) {
    r = QRectF(view->pressPos, view->lastMovePos).normalized();
    r.setHeight(r.width() * ratio);
  } else {
    const QPointF pointer = mapFromGlobal(QCursor::pos());
    const double width = scale * 160;
    r = QRectF(pointer.x() - width / 2, pointer.y() - width * ratio / 2, width, width * ratio);
  }
  painter->setOpacity(0.7);
  painter->drawImage(r, image);
  painter->setOpacity(1);
  painter->setPen(QPen(view->m_accentColor, 1.25, Qt::DashLine));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(r);
}
