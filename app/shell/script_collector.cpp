/*
 * Each swapped frame either restarts the rest timer or, in a long enough burst, triggers a
 * collection at once or as work for the incubation controller. Both ways end in collect(), which
 * resets the counters and measures the cost that decides whether the next burst may collect.
 */
#include "script_collector.h"

#include <QJSEngine>
#include <QQuickWindow>
#include <QTimerEvent>

#include "frame_incubation.h"

ScriptCollector::ScriptCollector(int restMs, int burstFrames, int burstMs, double burstCostMs)
    : m_restMs(restMs), m_burstFrames(burstFrames), m_burstMs(burstMs), m_burstCostMs(burstCostMs) {
  m_sinceCollection.start();
}

void ScriptCollector::attach(QQuickWindow* window, QJSEngine* engine, FrameIncubationController* incubation) {
  m_engine = engine;
  m_incubation = incubation;
  if (window)
    // The threaded render loop reports the swap from its own thread.
    connect(window, &QQuickWindow::frameSwapped, this, &ScriptCollector::frameDone, Qt::QueuedConnection);
  if (incubation)
    handOver();  // the first collection, with the first frames
}

void ScriptCollector::frameDone() {
  ++m_framesSince;
  // The initial cost of -1 fails this test, so until one collection has been measured, frames only
  // push the rest timer back.
  const bool affordable = m_lastCostMs >= 0 && m_lastCostMs <= m_burstCostMs;
  if (!affordable || m_framesSince < m_burstFrames || m_sinceCollection.elapsed() < m_burstMs) {
    m_rest.start(m_restMs, this);
    return;
  }
  if (!m_incubation)
    collect();
  else if (!m_handedOver)
    handOver();
}

void ScriptCollector::handOver() {
  m_handedOver = true;
  // The guarded pointer covers a collector destroyed before the work runs.
  m_incubation->addOneOffWork([self = QPointer<ScriptCollector>(this)] {
    if (self && self->m_handedOver)  // not collected at rest meanwhile
      self->collect();
  });
}

void ScriptCollector::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_rest.timerId())
    collect();
  else
    QObject::timerEvent(event);
}

void ScriptCollector::collect() {
  m_handedOver = false;
  m_rest.stop();
  m_framesSince = 0;
  m_sinceCollection.start();
  if (!m_engine)
    return;
  QElapsedTimer took;
  took.start();
  m_engine->collectGarbage();
  m_lastCostMs = double(took.nsecsElapsed()) / 1e6;
  ++m_collections;
}
