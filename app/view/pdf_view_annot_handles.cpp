// The selected annotation as drawn: its outline and eight handles in the
// page view's frame (render thread), and the rotate handle, the turned
// picture and its angle label that the ink overlay paints over the pages.

#include "pdf_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QSGNode>

#include <algorithm>
#include <cmath>

namespace {

// Shows the selection in two layers that share one geometry. paintAnnotSelection adds rectangles
// to the scene graph, while paintAnnotOverlay draws with a QPainter and, depending on dragMode,
// shows either the picture being turned or the knob that starts a turn. Both take their position
// from selectedAnnotBounds, directly or through handleFrame, so a running move or resize shows up
// without extra state here.
constexpr double kOutlineWidth = 1.5;
constexpr double kHandleOuter = 10;
// Drawn over the outer square, it leaves an accent border of (10 - 7) / 2 = 1.5 on each side, as
// wide as the outline.
constexpr double kHandleInner = 7;
constexpr double kRotateRadius = 7;
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180;

QRectF centredSquare(const QPointF& centre, double side) {
  return {centre.x() - side / 2, centre.y() - side / 2, side, side};
}

// A dark rounded label with white bold text centred on a point.
void paintLabel(QPainter* painter, const QString& text, const QPointF& centre) {
  QFont font = painter->font();
  font.setPixelSize(12);
  font.setWeight(QFont::Bold);
  painter->setFont(font);
  const QRectF textBox = QFontMetricsF(font).boundingRect(text);
  QRectF box(0, 0, textBox.width() + 16, textBox.height() + 8);
  box.moveCenter(centre);
  painter->setPen(Qt::NoPen);
  painter->setBrush(QColor(35, 37, 43, 235));
  painter->drawRoundedRect(box, 6, 6);
  painter->setPen(Qt::white);
  painter->drawText(box, Qt::AlignCenter, text);
}

}  // namespace

void PdfView::paintAnnotSelection(QSGNode* root) {
  if (m_selectedAnnotId < 0)
    return;
  const PageRange visible = visibleRange(0);
  if (m_selectedAnnotPage < visible.first || m_selectedAnnotPage > visible.last ||
      (m_layoutMode == 1 && m_selectedAnnotPage != m_currentPage))
    return;
  const QRectF frame = handleFrame();
  addOutline(root, frame, m_accentColor, kOutlineWidth);
  if (!m_selectedAnnot.value(QStringLiteral("resizable")).toBool())
    return;
  const double cx = frame.center().x();
  const double cy = frame.center().y();
  // Clockwise from the top left corner, the order in which handleAt numbers the handles 0 to 7.
  for (const QPointF& point : {frame.topLeft(), QPointF(cx, frame.top()), frame.topRight(),
                               QPointF(frame.right(), cy), frame.bottomRight(), QPointF(cx, frame.bottom()),
                               frame.bottomLeft(), QPointF(frame.left(), cy)}) {
    addRectNode(root, centredSquare(point, kHandleOuter), m_accentColor);
    addRectNode(root, centredSquare(point, kHandleInner), Qt::white);
  }
}

void PdfView::paintAnnotOverlay(QPainter* painter) const {
  if (!m_document || m_selectedAnnotId < 0 || !m_selectedAnnot.value(QStringLiteral("rotatable")).toBool())
    return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  if (dragMode == DragMode::RotateAnnot) {
    // The picture turned about its centre at its upright size inside the
    // bounds it had when the turn began.
    const QRectF b = selectedAnnotBounds();
    // The floor keeps the two divisors for w positive, even for a stored aspect of 0 at an angle
    // of 0.
    const double k = std::max(m_selectedAnnot.value(QStringLiteral("aspect"), 1.0).toDouble(), 1e-6);
    const double c = std::abs(std::cos(rotationAtPress * kDegreesToRadians));
    const double sn = std::abs(std::sin(rotationAtPress * kDegreesToRadians));
    // A picture k * w wide and w high, turned by the angle, fills a box of w * (k * c + sn) by w *
    // (k * sn + c); the smaller solution for w fits both sides. With k = 2 at 90 degrees in a 100
    // x 200 box, w = min(100 / 1, 200 / 2) = 100, so the upright picture is 200 x 100.
    const double w = std::min(b.width() / (k * c + sn), b.height() / (k * sn + c));
    painter->fillRect(b, QColor(255, 255, 255, 150));
    painter->save();
    painter->translate(b.center());
    painter->rotate(liveRotation);
    const QRectF picture(-k * w / 2, -w / 2, k * w, w);
    if (!rotationSnapshot.isNull()) {
      painter->setOpacity(0.9);
      painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
      painter->drawImage(picture, rotationSnapshot);
      painter->setOpacity(1);
    }
    painter->setPen(QPen(m_accentColor, 1.25, Qt::DashLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(picture);
    painter->restore();
    paintLabel(painter, rotationLabel(liveRotation), QPointF(b.center().x(), b.top() - 30));
  } else if (dragMode != DragMode::MoveAnnot && dragMode != DragMode::ResizeAnnot) {
    const QRectF b = handleFrame();
    const QPointF h = rotateHandlePos();
    painter->setPen(QPen(m_accentColor, 1.5));
    painter->drawLine(QPointF(b.center().x(), b.top()), QPointF(h.x(), h.y() + kRotateRadius));
    painter->setBrush(Qt::white);
    painter->drawEllipse(h, kRotateRadius, kRotateRadius);
    // A turning arrow inside the knob.
    QPen arrow(m_accentColor, 1.4);
    arrow.setCapStyle(Qt::RoundCap);
    painter->setPen(arrow);
    painter->setBrush(Qt::NoBrush);
    constexpr double r = 3.6;
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock: this
    // starts at 100 degrees and runs 260 more, leaving the upper right open.
    painter->drawArc(QRectF(h.x() - r, h.y() - r, 2 * r, 2 * r), 100 * 16, 260 * 16);
    // The start of the arc, where the arrowhead's two strokes meet; the sine is subtracted because
    // y grows downwards.
    const QPointF q(h.x() + r * std::cos(100 * kDegreesToRadians), h.y() - r * std::sin(100 * kDegreesToRadians));
    painter->drawLine(q, QPointF(q.x() + 2.6, q.y() - 1));
    painter->drawLine(q, QPointF(q.x() + 1, q.y() + 2.6));
  }
  painter->restore();
}
