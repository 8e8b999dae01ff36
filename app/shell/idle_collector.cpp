/*
 * Frames are counted until minFrames is reached; from then on each swap restarts one timer, so it
 * fires only after restMs without another, then collects and begins a new count.
 */
#include "idle_collector.h"

#include <QJSEngine>
#include <QQuickWindow>
#include <QTimerEvent>

IdleCollector::IdleCollector(int restMs, int minFrames) : m_restMs(restMs), m_minFrames(minFrames) {}

void IdleCollector::attach(QQuickWindow* window, QJSEngine* engine) {
  m_engine = engine;
  if (window)
    // The threaded render loop reports the swap from its own thread.
    connect(window, &QQuickWindow::frameSwapped, this, &IdleCollector::frameDone, Qt::QueuedConnection);
}

void IdleCollector::frameDone() {
  ++m_framesSince;
  if (m_framesSince >= m_minFrames)
    m_rest.start(m_restMs, this);
}

void IdleCollector::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_rest.timerId()) {
    QObject::timerEvent(event);
    return;
  }
  m_rest.stop();
  // Zeroed even when the engine is already gone, so counting starts over either way.
  m_framesSince = 0;
  if (!m_engine)
    return;
  m_engine->collectGarbage();
  ++m_collections;
}
