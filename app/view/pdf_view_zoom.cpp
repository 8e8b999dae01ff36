// PdfView's zoom: fit modes, steps, zooming about a point, the wheel, and the
// one eased animation that carries zooming and smooth scrolling.

#include "pdf_view.h"

#include <QTimerEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kWheelZoomFactor = 1.15;
constexpr int kTickMs = 6;
constexpr double kEasingMs = 70;  // time constant of the exponential easing

double clampZoom(double z) { return std::max(std::min(z, PdfView::maxZoom), PdfView::minZoom); }

}  // namespace

void PdfView::setZoom(double z) {
  m_zoomMode = 0;
  zoomTo(z, false);
}

void PdfView::setZoomMode(int mode) {
  // Chosen again while held, the fit applies to the view as it is now.
  if (mode == m_zoomMode && !m_zoomHeld)
    return;
  m_zoomHeld = false;
  m_zoomMode = mode;
  if (mode == 1 || mode == 2)
    fitZoom();
  emit zoomChanged();
}

void PdfView::holdZoom() {
  // Before the first layout there is no zoom to keep yet.
  if (m_zoomMode != 0 && m_document && !pageRects.isEmpty() && width() > 0)
    m_zoomHeld = true;
}

void PdfView::releaseZoom() {
  if (!m_zoomHeld)
    return;
  m_zoomHeld = false;
  if (m_zoomMode != 0)
    fitZoom();
}

void PdfView::zoomTo(double z, bool animate) {
  z = clampZoom(z);
  m_zoomMode = 0;
  m_zoomHeld = false;
  zoomAnchor = QPointF(width() / 2, height() / 3);
  targetZoom = z;
  if (animate) {
    targetX = m_contentX;
    targetY = m_contentY;
    startAnimation();
  } else {
    zoomAround(z, zoomAnchor);
  }
  emit zoomChanged();
}

void PdfView::zoomIn() {
  const double reference = animating() ? targetZoom : m_zoom;
  const auto step = std::find_if(zoomSteps.cbegin(), zoomSteps.cend(),
                                 [&](double s) { return s > reference + 0.001; });
  if (step != zoomSteps.cend())
    animateZoomStep(*step);
}

void PdfView::zoomOut() {
  const double reference = animating() ? targetZoom : m_zoom;
  const auto step = std::find_if(zoomSteps.crbegin(), zoomSteps.crend(),
                                 [&](double s) { return s < reference - 0.001; });
  if (step != zoomSteps.crend())
    animateZoomStep(*step);
}

void PdfView::animateZoomStep(double z) {
  m_zoomMode = 0;
  zoomAnchor = QPointF(width() / 2, height() / 3);
  targetX = m_contentX;
  targetY = m_contentY;
  targetZoom = clampZoom(z);
  startAnimation();
  emit zoomChanged();
}

void PdfView::zoomAround(double z, const QPointF& viewPoint) {
  if (!m_document || pageRects.isEmpty()) {
    m_zoom = z;
    relayout(false);
    return;
  }
  const int page = pageAt(viewPoint, true);
  const QPointF pagePoint = viewToPage(page, viewPoint);
  m_keptWidth = 0;
  m_zoom = z;
  m_holdCurrentPage = true;
  relayout(false);
  m_holdCurrentPage = false;
  const QPointF moved = pageToView(page, pagePoint);
  m_contentX += moved.x() - viewPoint.x();
  m_contentY += moved.y() - viewPoint.y();
  clampContent();
  updateCurrentPage();
  emit viewportChanged();
  emit overlayGeometryChanged();
  emit zoomChanged();
  settleTimer.start();
  polish();
  update();
}

void PdfView::wheelEvent(QWheelEvent* event) {
  if (!m_document) {
    event->ignore();
    return;
  }
  event->accept();
  const QPoint angle = event->angleDelta();
  const QPoint pixels = event->pixelDelta();
  if (event->modifiers() & Qt::ControlModifier) {
    const double power = angle.isNull() && !pixels.isNull() ? pixels.y() / 60.0 : angle.y() / 120.0;
    m_zoomMode = 0;
    targetZoom = clampZoom((animating() ? targetZoom : m_zoom) * std::pow(kWheelZoomFactor, power));
    zoomAnchor = event->position();
    startAnimation();
    emit zoomChanged();
    return;
  }
  const bool touchpad = !pixels.isNull() && event->phase() != Qt::NoScrollPhase;
  // The angle comes in eighths of a degree (120 a notch), taken as pixels.
  QPointF delta = touchpad ? QPointF(pixels) : QPointF(angle);
  if (event->modifiers() & Qt::ShiftModifier)
    delta = QPointF(delta.y(), delta.x());
  scrollBy(-delta.x(), -delta.y(), !touchpad);
}

void PdfView::startAnimation() {
  if (animationTimer.isActive())
    return;
  animationClock.restart();
  animationTimer.start(kTickMs, Qt::PreciseTimer, this);
  emit animatingChanged();
}

void PdfView::stopAnimation() {
  if (!animationTimer.isActive())
    return;
  animationTimer.stop();
  emit animatingChanged();
}

void PdfView::timerEvent(QTimerEvent* event) {
  if (event->timerId() != animationTimer.timerId()) {
    QQuickItem::timerEvent(event);
    return;
  }
  animationTick();
}

// One scroll axis of a tick; true when that axis has arrived. An offset the
// content no longer allows (it shrank meanwhile) counts as arrived, so the
// animation cannot run for ever against a clamp.
bool PdfView::easeTowards(double& target, const double& current, double c, void (PdfView::*set)(double)) {
  if (std::abs(target - current) <= 0.4) {
    if (target != current)
      (this->*set)(target);
    return true;
  }
  const double before = current;
  (this->*set)(current + (target - current) * (1 - c));
  if (current == before) {
    target = current;
    return true;
  }
  return false;
}

void PdfView::animationTick() {
  const double dt = std::max<qint64>(animationClock.restart(), 1);
  const double c = std::exp(-dt / kEasingMs);
  if (std::abs(targetZoom - m_zoom) > m_zoom * 0.0001) {
    double next = m_zoom * std::pow(targetZoom / m_zoom, 1 - c);
    if (std::abs(targetZoom - next) < m_zoom * 0.001)
      next = targetZoom;
    zoomAround(next, zoomAnchor);
    targetX = m_contentX;
    targetY = m_contentY;
    return;
  }
  const bool xDone = easeTowards(targetX, m_contentX, c, &PdfView::setContentX);
  const bool yDone = easeTowards(targetY, m_contentY, c, &PdfView::setContentY);
  if (xDone && yDone) {
    stopAnimation();
    settleTimer.start();
  }
}
