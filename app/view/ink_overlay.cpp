// The overlay's drawing, in the order it stacks: pen strokes, the area
// tool's preview, the placement preview, the polygon being clicked.

#include "ink_overlay.h"

#include "measure_geometry.h"
#include "pdf_view.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

// Replaces the colour's own alpha rather than multiplying it; values outside 0 to 1 are clamped.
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
  // The list must not be empty. For points A, B, C, D the path curves to the middle of B and C
  // with B as control point, then to the middle of C and D with C as control point, and ends with
  // a straight piece to D.
  QPainterPath path(points.first());
  for (qsizetype i = 1; i + 1 < points.size(); ++i)
    path.quadTo(points[i], (points[i] + points[i + 1]) / 2);
  path.lineTo(points.last());
  return path;
}

// The measurement labels' box: white bold text on a dark rounded box just
// larger than the text, so it reads over any page.
QRectF labelBox(QPainter* painter, const QString& text) {
  // Leaves its font set on the painter, and paintLabelBox draws with that font, so this must be
  // called first. The box comes back at the origin with 7 pixels spare on the left and right and 4
  // above and below; the caller moves it into place.
  QFont font = painter->font();
  font.setPixelSize(12);
  font.setWeight(QFont::Bold);
  painter->setFont(font);
  const QRectF textBox = QFontMetricsF(font).boundingRect(text);
  return {0, 0, textBox.width() + 14, textBox.height() + 8};
}

void paintLabelBox(QPainter* painter, const QString& text, const QRectF& box) {
  painter->setPen(Qt::NoPen);
  painter->setBrush(QColor(35, 37, 43, 235));
  painter->drawRoundedRect(box, 6, 6);
  painter->setPen(Qt::white);
  painter->drawText(box, Qt::AlignCenter, text);
}

}  // namespace

InkOverlay::InkOverlay(PdfView* view) : QQuickPaintedItem(view), view(view) {
  // Takes no mouse buttons, so presses go through to the view beneath.
  setAcceptedMouseButtons(Qt::NoButton);
  setAntialiasing(true);
  setZ(10);
  setFillColor(Qt::transparent);
  setVisible(false);
  // The polygon being clicked follows the pages when they scroll or zoom.
  connect(view, &PdfView::overlayGeometryChanged, this, [this] {
    // The polygon's points are kept in page coordinates and turned into view positions at each
    // paint, so a repaint is enough to move them.
    if (hasPoly())
      refresh();
  });
}

bool InkOverlay::hasInk() const { return view->inkPage >= 0 && !view->inkStrokes.isEmpty(); }

// A press that has not moved yet shows no preview.
bool InkOverlay::hasAreaDrag() const { return view->dragMode == PdfView::DragMode::AreaDrag && view->moved; }

bool InkOverlay::hasPlacement() const {
  return view->m_tool == QLatin1String("place") && !view->placementImage.isNull();
}

bool InkOverlay::hasPoly() const { return view->polyPage >= 0 && !view->polyPoints.isEmpty(); }

// Has to cover everything paint can draw: whatever is missing here stays hidden when it is the
// only content.
bool InkOverlay::hasContent() const {
  return view->document() &&
         (hasInk() || hasAreaDrag() || hasPlacement() || hasPoly() || view->selectedAnnotRotatable());
}

void InkOverlay::refresh() {
  // Empty, the overlay would still be a transparent picture the size of the
  // view blended over the pages in every frame; nor is it painted then (a
  // hidden painted item still paints the picture when asked to update).
  const bool content = hasContent();
  setVisible(content);
  if (content)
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
  paintPoly(painter);
  // Comes last, so it lies above the previews, and it gets the painter with whatever pen, brush
  // and font they left.
  view->paintAnnotOverlay(painter);
}

void InkOverlay::paintInk(QPainter* painter, double scale) const {
  if (!hasInk())
    return;
  // The tool's width is in page points, so it grows with the zoom but never falls below one pixel:
  // a width of 0.5 at scale 1.5 gives 0.75 and is drawn as 1.
  painter->setPen(toolPen(view->m_toolColor, view->m_toolOpacity, std::max(scale * view->m_toolWidth, 1.0)));
  painter->setBrush(Qt::NoBrush);
  for (const QList<QPointF>& stroke : view->inkStrokes) {
    QList<QPointF> points;
    points.reserve(stroke.size());
    for (const QPointF& point : stroke)
      points.append(view->pageToView(view->inkPage, point));
    // One point becomes a dot and two a line; smoothPath gets three or more, and an empty stroke
    // draws nothing.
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
  // Normalized so that a drag up or to the left still gives a positive width and height. Lines and
  // arrows use a and b instead, since their direction matters.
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
    // Without a length the arrow has no direction to point in.
    if (tool == QLatin1String("arrow") && a != b) {
      // The head's sides run back from the tip b, 25 degrees to either side of the shaft. A width
      // of 2 at scale 1.5 gives a length of 12; for a drag from (0, 0) to (100, 0) the corners lie
      // near (89, -5) and (89, 5).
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
  } else if (tool == QLatin1String("measure")) {
    paintMeasureLine(painter, scale);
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
    // Any other tool that drags an area gets a plain dashed box in the accent colour.
    painter->setPen(QPen(accent, 1.25, Qt::DashLine));
    painter->setBrush(withAlpha(accent, 20 / 255.0));
    painter->drawRoundedRect(r, 3, 3);
  }
}

void InkOverlay::paintPlacement(QPainter* painter, double scale) const {
  if (!hasPlacement())
    return;
  const QImage& image = view->placementImage;
  // Height over width; a width of 0 is taken as 1 to avoid dividing by zero.
  const double ratio = double(image.height()) / (image.width() < 2 ? 1 : image.width());
  QRectF r;
  if (view->dragMode == PdfView::DragMode::PlaceImage && view->moved) {
    // Only the drag's width counts, and the height follows from the picture's shape, measured from
    // the top of the dragged box. A 400 by 300 picture dragged over 200 by 50 pixels is shown 200
    // by 150.
    r = QRectF(view->pressPos, view->lastMovePos).normalized();
    r.setHeight(r.width() * ratio);
  } else {
    // Until a drag starts, the picture is centred on the pointer, 160 points wide at the current
    // zoom.
    const QPointF pointer = mapFromGlobal(QCursor::pos());
    const double width = scale * 160;
    r = QRectF(pointer.x() - width / 2, pointer.y() - width * ratio / 2, width, width * ratio);
  }
  painter->setOpacity(0.7);
  painter->drawImage(r, image);
  // Set back so that the frame and everything painted afterwards are not see-through.
  painter->setOpacity(1);
  painter->setPen(QPen(view->m_accentColor, 1.25, Qt::DashLine));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(r);
}

void InkOverlay::paintMeasureLine(QPainter* painter, double scale) const {
  const QPointF a = view->pressPos;
  const QPointF b = view->lastMovePos;
  const QLineF line(a, b);
  painter->setPen(QPen(view->m_toolColor, 1.5, Qt::SolidLine));
  painter->setBrush(Qt::NoBrush);
  painter->drawLine(line);
  if (line.length() > 0) {
    // A unit vector across the line, times 6, makes end ticks 12 pixels long. A line of no length
    // has no normal, hence the check.
    const QLineF normal = line.normalVector().unitVector();
    const QPointF tick = (normal.p2() - normal.p1()) * 6;
    painter->drawLine(a - tick, a + tick);
    painter->drawLine(b - tick, b + tick);
  }
  // The drag is in view pixels, and dividing by the scale gives points: 150 pixels at scale 1.5
  // are 100 points.
  const QString label = view->measureLengthLabel(line.length() / scale);
  QRectF box = labelBox(painter, label);
  box.moveCenter(line.center() - QPointF(0, 18));
  paintLabelBox(painter, label, box);
}

void InkOverlay::paintPoly(QPainter* painter) const {
  if (!hasPoly())
    return;
  const int page = view->polyPage;
  // Two lists run in step: view positions for drawing, page points for measuring, so the label
  // does not depend on the zoom.
  QList<QPointF> pagePoints = view->polyPoints;
  QList<QPointF> points;
  points.reserve(pagePoints.size() + 1);
  for (const QPointF& point : pagePoints)
    points.append(view->pageToView(page, point));
  // Counted before the pointer's point is added, so only clicked points get a handle below.
  const qsizetype fixed = points.size();
  const QPointF rubber = view->pageToView(page, view->rubberPoint);
  // The pointer resting on the last point adds no point of its own.
  if ((rubber - points.last()).manhattanLength() > 1) {
    points.append(rubber);
    pagePoints.append(view->rubberPoint);
  }
  const bool area = view->m_tool == QLatin1String("area");
  const QPen pen(view->m_toolColor, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter->setPen(pen);
  // Two points enclose nothing, so an area is drawn as an open line until there is a third, which
  // may be the pointer.
  if (area && points.size() > 2) {
    painter->setBrush(withAlpha(view->m_toolColor, 40 / 255.0));
    painter->drawPolygon(QPolygonF(points));
  } else {
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(QPolygonF(points));
  }
  painter->setBrush(Qt::white);
  for (qsizetype i = 0; i < fixed; ++i)
    painter->drawEllipse(points[i], 3.5, 3.5);
  // Stays empty for an area of fewer than three points, and then no box is drawn. The sign of the
  // area depends on the clicking direction, so it is dropped: (0, 0), (30, 0), (0, 40) gives 1200
  // / 2 = 600 either way round.
  QString label;
  if (!area)
    label = view->measureLengthLabel(polylineLength(pagePoints));
  else if (pagePoints.size() >= 3)
    label = view->measureAreaLabel(std::abs(twiceSignedArea(pagePoints)) / 2, longestExtent(pagePoints));
  if (label.isEmpty())
    return;
  QRectF box = labelBox(painter, label);
  // Set off to the lower right so the label does not lie under the pointer.
  box.moveTopLeft(rubber + QPointF(14, 14));
  paintLabelBox(painter, label, box);
}
