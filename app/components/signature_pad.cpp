#include "signature_pad.h"

#include "images/png_address.h"

#include <QCursor>
#include <QImage>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace {

// A stroke starts at a middling width; still or slow lines go up to the
// widest, quick flicks down to the thinnest, and each point keeps most of
// the width before it so the line does not jump.
constexpr double kFirstWidth = 3;
constexpr double kStillWidth = 4.6;
constexpr double kThinningPerSpeed = 1.4;  // pixels of width per pixel per millisecond
constexpr double kThinnest = 1.6;
constexpr double kWidest = 4.2;
constexpr double kKept = 0.6;
constexpr double kShortestStep = 1;  // ms: events with one timestamp still count as moving

}  // namespace

SignaturePad::SignaturePad(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAcceptedMouseButtons(Qt::LeftButton);
  setAntialiasing(true);
  setCursor(QCursor(Qt::CrossCursor));
}

void SignaturePad::setInk(const QColor& ink) {
  if (ink == m_ink)
    return;
  m_ink = ink;
  emit inkChanged();
  update();
}

void SignaturePad::clear() {
  m_drawing = false;
  setKeepMouseGrab(false);
  if (m_strokes.isEmpty())
    return;
  m_strokes.clear();
  emit strokesChanged();
  update();
}

double SignaturePad::nextWidth(double previousWidth, double distance, double elapsedMs) {
  const double speed = distance / std::max(kShortestStep, elapsedMs);
  const double width = std::clamp(kStillWidth - kThinningPerSpeed * speed, kThinnest, kWidest);
  return kKept * previousWidth + (1 - kKept) * width;
}

void SignaturePad::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  m_strokes.append(Stroke{Point{event->position(), kFirstWidth}});
  m_drawing = true;
  m_lastTime = event->timestamp();
  // A flickable or drag handler around the pad must not take a stroke over
  // once it has moved far enough to look like a drag.
  setKeepMouseGrab(true);
  event->accept();
  emit strokesChanged();
  update();
}

void SignaturePad::mouseMoveEvent(QMouseEvent* event) {
  if (!m_drawing || m_strokes.isEmpty() || !(event->buttons() & Qt::LeftButton)) {
    event->ignore();
    return;
  }
  Stroke& stroke = m_strokes.last();
  const Point& last = stroke.last();
  const double distance = QLineF(last.at, event->position()).length();
  // Timestamps only grow, but a clock that steps back must not read as a
  // huge pause.
  const double elapsed = event->timestamp() > m_lastTime ? double(event->timestamp() - m_lastTime) : 0;
  m_lastTime = event->timestamp();
  stroke.append(Point{event->position(), nextWidth(last.w, distance, elapsed)});
  event->accept();
  update();
}

void SignaturePad::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  m_drawing = false;
  setKeepMouseGrab(false);
  event->accept();
}

void SignaturePad::drawStrokes(QPainter& painter) const {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  QPen pen(m_ink);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  // A chain of quadratic curves through the midpoints, each point the
  // control of its own piece and giving it its width: smooth at every
  // joint, so a stroke of two points has no piece to draw.
  for (const Stroke& stroke : m_strokes) {
    QPointF from = stroke.first().at;
    for (qsizetype i = 1; i + 1 < stroke.size(); ++i) {
      const QPointF to = (stroke[i].at + stroke[i + 1].at) / 2;
      QPainterPath piece(from);
      piece.quadTo(stroke[i].at, to);
      pen.setWidthF(stroke[i].w);
      painter.setPen(pen);
      painter.drawPath(piece);
      from = to;
    }
  }
}

void SignaturePad::paint(QPainter* painter) {
  drawStrokes(*painter);
}

QString SignaturePad::toDataUrl() const {
  const QSize size(int(std::ceil(width())), int(std::ceil(height())));
  if (size.isEmpty())
    return {};
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    drawStrokes(painter);
  }
  return pngAddress(image);
}

QVariantList SignaturePad::strokePoints(int index) const {
  QVariantList points;
  if (index < 0 || index >= m_strokes.size())
    return points;
  for (const Point& point : m_strokes[index])
    points.append(QVariantMap{{QStringLiteral("x"), point.at.x()},
                              {QStringLiteral("y"), point.at.y()},
                              {QStringLiteral("w"), point.w}});
  return points;
}
