#pragma once
// Frame timings of a Qt Quick window from its own signals, for the harnesses
// that drive a real window: the interval between swaps, the GUI thread's
// part of each frame (the frame's start to the end of the scene graph's
// sync) and the render (the end of the sync to the swap). The signals come
// from the render thread too, hence the lock.

#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QQuickWindow>

#include "event_timing.h"

struct SwapTimings {
  QList<double> intervals;
  QList<double> guiWork;
  QList<double> render;
  QList<double> swapAtSteadyMs;  // each interval's end on the steady clock
};

class SwapTimer {
public:
  explicit SwapTimer(QQuickWindow* window) {
    m_clock.start();
    m_connections[0] = QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
      QMutexLocker locked(&m_lock);
      const double now = nowMs();
      if (m_recording && m_lastSwap >= 0) {
        m_recording->intervals.append(now - m_lastSwap);
        m_recording->swapAtSteadyMs.append(harness::steadyMs());
      }
      if (m_recording && m_syncedAt >= 0)
        m_recording->render.append(now - m_syncedAt);
      m_lastSwap = now;
      m_syncedAt = -1;
    }, Qt::DirectConnection);
    m_connections[1] = QObject::connect(window, &QQuickWindow::beforeFrameBegin, window,
                                        [this] { m_requestAt = nowMs(); }, Qt::DirectConnection);
    m_connections[2] = QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [this] {
      QMutexLocker locked(&m_lock);
      m_syncedAt = nowMs();
      if (m_recording && m_requestAt >= 0)
        m_recording->guiWork.append(m_syncedAt - m_requestAt);
    }, Qt::DirectConnection);
  }
  ~SwapTimer() {
    for (const QMetaObject::Connection& connection : m_connections)
      QObject::disconnect(connection);
  }
  SwapTimer(const SwapTimer&) = delete;
  SwapTimer& operator=(const SwapTimer&) = delete;

  // Frames from now on go into `into`; null stops recording.
  void record(SwapTimings* into) {
    QMutexLocker locked(&m_lock);
    m_recording = into;
    m_lastSwap = -1;
    m_syncedAt = -1;
  }

  double nowMs() const { return double(m_clock.nsecsElapsed()) / 1e6; }

private:
  QElapsedTimer m_clock;
  QMutex m_lock;
  SwapTimings* m_recording = nullptr;
  double m_lastSwap = -1;
  double m_requestAt = -1;
  double m_syncedAt = -1;
  QMetaObject::Connection m_connections[3];
};
