#include "frame_incubation.h"

#include <QQuickWindow>
#include <QTimerEvent>

namespace {

// How often the controller looks whether a slice is due while objects wait.
constexpr int kPollMs = 2;

}  // namespace

FrameIncubationController::FrameIncubationController(int sliceMs, int idleIntervalMs)
    : m_sliceMs(sliceMs), m_idleIntervalMs(idleIntervalMs) {}

void FrameIncubationController::attach(QQuickWindow* window) {
  if (m_window)
    disconnect(m_window, nullptr, this, nullptr);
  m_window = window;
  // The threaded render loop reports the frame from its own thread.
  if (window)
    connect(window, &QQuickWindow::frameSwapped, this, &FrameIncubationController::frameDone, Qt::QueuedConnection);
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

void FrameIncubationController::frameDone() {
  m_slicedThisFrame = false;
  if (m_oneOff) {
    const std::function<void()> work = std::move(m_oneOff);
    m_oneOff = nullptr;
    work();
    m_slicedThisFrame = true;
    m_sinceSlice.start();
    return;
  }
  maybeSlice();
}

void FrameIncubationController::maybeSlice() {
  if (incubatingObjectCount() == 0) {
    m_timer.stop();
    return;
  }
  // One slice per frame; a window that draws nothing gets one per interval.
  if (m_slicedThisFrame && m_sinceSlice.isValid() && m_sinceSlice.elapsed() < m_idleIntervalMs)
    return;
  m_slicedThisFrame = true;
  m_sinceSlice.start();
  ++m_slices;
  incubateFor(m_sliceMs);
  if (incubatingObjectCount() == 0)
    m_timer.stop();
}
