#include "script_collector.h"

#include <QJSEngine>
#include <QQuickWindow>
#include <QTimerEvent>

#include "frame_incubation.h"

ScriptCollector::ScriptCollector(int restMs, int minFrames, int burstMs)
    : m_restMs(restMs), m_minFrames(minFrames), m_burstMs(burstMs) {
  m_sinceCollection.start();
}

void ScriptCollector::attach(QQuickWindow* window, QJSEngine* engine, FrameIncubationController* incubation) {
  m_engine = engine;
  m_incubation = incubation;
  if (window)
    // The threaded render loop reports the swap from its own thread.
    connect(window, &QQuickWindow::frameSwapped, this, &ScriptCollector::frameDone, Qt::QueuedConnection);
}

void ScriptCollector::frameDone() {
  ++m_framesSince;
  if (m_framesSince < m_minFrames)
    return;
  if (m_sinceCollection.elapsed() < m_burstMs) {
    m_rest.start(m_restMs, this);
    return;
  }
  if (!m_incubation) {
    collect();
  } else if (!m_handedOver) {
    m_handedOver = true;
    m_incubation->addOneOffWork([self = QPointer<ScriptCollector>(this)] {
      if (self)
        self->collect();
    });
  }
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
  m_engine->collectGarbage();
  ++m_collections;
}
