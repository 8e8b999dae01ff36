#include "frame_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>
#include <QTimerEvent>

namespace {

constexpr char kIdleTimeVariable[] = "QT_QPA_UPDATE_IDLE_TIME";
// Set here rather than by the user: taken out of the environment again
// once Qt has read it, so programs started from this one (a browser for a
// link) keep their own pacing.
bool idleTimeSetHere = false;

}  // namespace

FramePacer::FramePacer(int minIntervalMs) : m_minIntervalMs(minIntervalMs) {}

void FramePacer::deliverRequestsAtOnce() {
  if (qEnvironmentVariableIsSet(kIdleTimeVariable))
    return;
  qputenv(kIdleTimeVariable, "0");
  idleTimeSetHere = true;
}

FramePacer::~FramePacer() {
  if (QCoreApplication* app = QCoreApplication::instance())
    app->removeEventFilter(this);
}

void FramePacer::attach(QQuickWindow* window) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app)
    app->removeEventFilter(this);
  disconnect(m_frameStarts);
  m_window = window;
  m_due.stop();
  m_sinceFrame.invalidate();
  if (!window)
    return;
  // On the application, whose filters see an event before the window's
  // own: a held request must not reach those (the auto-scroll steps on
  // each one).
  if (app)
    app->installEventFilter(this);
  // Every frame counts, also one the window draws for an expose (each
  // step of a resize) without a request.
  m_frameStarts = connect(window, &QQuickWindow::afterAnimating, this, [this] { m_sinceFrame.start(); });
}

bool FramePacer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::UpdateRequest || watched != m_window)
    return false;
  // A request delivered means Qt has read the idle time (once a process).
  if (idleTimeSetHere) {
    qunsetenv(kIdleTimeVariable);
    idleTimeSetHere = false;
  }
  const qint64 sinceMs = m_sinceFrame.isValid() ? m_sinceFrame.elapsed() : m_minIntervalMs;
  if (sinceMs < m_minIntervalMs) {
    // The render loop keeps its update pending; the window asks again when
    // the interval is up, and requests meanwhile end here.
    ++m_held;
    if (!m_due.isActive())
      m_due.start(int(m_minIntervalMs - sinceMs), Qt::PreciseTimer, this);
    return true;
  }
  m_due.stop();
  m_sinceFrame.start();
  return false;
}

void FramePacer::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_due.timerId()) {
    QObject::timerEvent(event);
    return;
  }
  m_due.stop();
  if (m_window)
    m_window->requestUpdate();
}
