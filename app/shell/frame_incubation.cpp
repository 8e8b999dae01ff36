#include "frame_incubation.h"

#include <QQuickWindow>
#include <QTimerEvent>
#include <algorithm>
#include <atomic>

namespace {

// How often the controller looks whether a slice is due while objects wait.
constexpr int kPollMs = 2;
// A 60 Hz refresh, and the part of it kept free for a collection of the
// JavaScript heap, which may come in any slice.
constexpr double kRefreshMs = 16.7;
constexpr double kCollectionMs = 8;

}  // namespace

FrameIncubationController::FrameIncubationController(int sliceMs, int idleIntervalMs)
    : m_sliceMs(sliceMs), m_idleIntervalMs(idleIntervalMs) {}

void FrameIncubationController::attach(QQuickWindow* window) {
  if (m_window)
    disconnect(m_window, nullptr, this, nullptr);
  m_window = window;
  // The threaded render loop reports the frame from its own thread.
  if (window) {
    connect(window, &QQuickWindow::frameSwapped, this, &FrameIncubationController::frameDone, Qt::QueuedConnection);
    // On the GUI thread, as a frame begins.
    connect(window, &QQuickWindow::afterAnimating, this, &FrameIncubationController::frameStarted);
  }
}

void FrameIncubationController::incubatingObjectCountChanged(int count) {
  if (count > 0 && !m_timer.isActive())
    m_timer.start(kPollMs, Qt::PreciseTimer, this);
  else if (count == 0)
    m_timer.stop();
}

void FrameIncubationController::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_timer.timerId())
    maybeSlice();
  else
    QObject::timerEvent(event);
}

void FrameIncubationController::frameStarted() {
  m_frameInFlight = true;
  m_sinceFrameStart.start();
}

void FrameIncubationController::frameDone() {
  if (m_frameInFlight && m_sinceFrameStart.isValid())
    m_lastFrameMs = double(m_sinceFrameStart.nsecsElapsed()) / 1e6;
  m_sinceFrameEnd.start();
  m_frameInFlight = false;
  m_slicedThisFrame = false;
  if (!m_oneOffs.empty()) {
    const std::function<void()> work = std::move(m_oneOffs.front());
    m_oneOffs.pop_front();
    work();
    m_slicedThisFrame = true;
    m_sinceSlice.start();
    return;
  }
  maybeSlice();
}

void FrameIncubationController::maybeSlice() {
  // No slice inside another (an event loop run by an object being built).
  if (m_building)
    return;
  if (incubatingObjectCount() == 0) {
    m_timer.stop();
    return;
  }
  // One slice per frame; a window that draws nothing gets one per interval.
  // While a frame is on its way (the render thread drawing it) its end
  // brings the next slice, so a frame longer than the interval gets no
  // second one; a frame that never ends stops holding slices back after a
  // few intervals.
  if (m_slicedThisFrame) {
    const bool frameDue = m_frameInFlight && m_sinceFrameStart.elapsed() < 4 * m_idleIntervalMs;
    if (frameDue || (m_sinceSlice.isValid() && m_sinceSlice.elapsed() < m_idleIntervalMs))
      return;
  }
  m_slicedThisFrame = true;
  m_sinceSlice.start();
  ++m_slices;
  m_lastBudgetMs = sliceBudgetMs();
  m_building = true;
  incubateFor(m_lastBudgetMs);
  m_building = false;
  if (incubatingObjectCount() == 0)
    m_timer.stop();
}

void FrameIncubationController::finishAll() {
  if (m_building || incubatingObjectCount() == 0)
    return;
  m_building = true;
  std::atomic<bool> unbounded = true;
  incubateWhile(&unbounded);
  m_building = false;
}

int FrameIncubationController::sliceBudgetMs() const {
  // Frames long past say nothing of the next one.
  if (!m_sinceFrameEnd.isValid() || m_sinceFrameEnd.elapsed() > 4 * m_idleIntervalMs)
    return m_sliceMs;
  const int room = int(kRefreshMs - kCollectionMs - m_lastFrameMs);
  return std::clamp(room, 1, m_sliceMs);
}
