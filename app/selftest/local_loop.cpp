/*
 * Pauses by running a nested event loop until a timer quits it, and delivers pending deferred
 * deletions on demand.
 */
#include "local_loop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace SelfTest {

void pauseMs(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void flushDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace SelfTest
