#include "auto_scroll.h"

#include <QEvent>

#include <algorithm>
#include <array>

namespace {

// Each speed's rate, as the pixels it moves in 16 ms.
constexpr std::array<double, 6> kPixelsPerTick = {0, 0.5, 1, 1.8, 3, 5};
constexpr double kTickMs = 16;
// A frame after a longer pause (the window unmapped, the machine stalled)
// moves at most this much time's worth, so the pages never leap.
constexpr double kLongestStepMs = 100;

}  // namespace

AutoScroller::AutoScroller(QObject* parent) : QObject(parent) {}

AutoScroller::~AutoScroller() {
  if (m_window)
    m_window->removeEventFilter(this);
}

void AutoScroller::setView(PdfView* view) {
  if (m_view == view)
    return;
  if (m_view)
    disconnect(m_view, &QQuickItem::windowChanged, this, &AutoScroller::follow);
  m_view = view;
  if (m_view)
    connect(m_view, &QQuickItem::windowChanged, this, &AutoScroller::follow);
  follow();
  emit viewChanged();
}

void AutoScroller::setSpeed(int speed) {
  if (m_speed == speed)
    return;
  m_speed = speed;
  follow();
  emit speedChanged();
}

double AutoScroller::pixelsPerSecond(int speed) {
  return speed >= 1 && speed < int(kPixelsPerTick.size()) ? kPixelsPerTick[size_t(speed)] * 1000 / kTickMs : 0.0;
}

bool AutoScroller::advance(PdfView* view, int speed, double elapsedMs) {
  const double rate = pixelsPerSecond(speed);
  if (!view || rate <= 0)
    return false;
  const double delta = rate * std::max(elapsedMs, 0.0) / 1000;
  if (delta <= 0)
    return true;
  const int page = view->currentPage();
  const double y = view->contentY();
  const bool fits = view->contentHeight() <= view->height() + 0.5;
  const int pages = view->document() ? view->document()->pageCount() : 0;
  if (view->layoutMode() == 1 && fits && page + 1 < pages) {
    if (m_dwellView != view || m_page != page) {
      m_dwellView = view;
      m_page = page;
      m_dwelt = 0;
    }
    m_dwelt += delta;
    if (m_dwelt < std::max(view->height(), 1.0))
      return true;
    m_dwelt = 0;
  }
  view->scrollBy(0, delta, false);
  return view->currentPage() != page || view->contentY() != y;
}

void AutoScroller::follow() {
  QQuickWindow* window = m_view && pixelsPerSecond(m_speed) > 0 ? m_view->window() : nullptr;
  if (window != m_window) {
    if (m_window)
      m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
      m_window->installEventFilter(this);
  }
  if (!m_window) {
    m_clock.invalidate();
    return;
  }
  if (!m_clock.isValid())
    m_clock.start();
  m_window->requestUpdate();
}

// The window's update request starts its frame, before the items are
// polished, so the step is laid out and drawn by the frame it belongs to.
bool AutoScroller::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_window && event->type() == QEvent::UpdateRequest)
    frameBegins();
  return QObject::eventFilter(watched, event);
}

void AutoScroller::frameBegins() {
  if (!m_clock.isValid())
    return;
  const double elapsed = std::min(double(m_clock.nsecsElapsed()) / 1e6, kLongestStepMs);
  m_clock.restart();
  if (!advance(m_view, m_speed, elapsed)) {
    emit ended();
    return;
  }
  // Ask for the next frame even when the view did not move (a fitting page
  // being dwelt on): the frames are the clock.
  if (m_window)
    m_window->requestUpdate();
}
