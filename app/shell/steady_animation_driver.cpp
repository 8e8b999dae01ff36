/*
 * Runs a precise timer between start() and stop(), and each of its ticks advances the animations
 * once; timer events with another id go to the base class.
 */
#include "steady_animation_driver.h"

#include <QTimerEvent>

SteadyAnimationDriver::SteadyAnimationDriver(int intervalMs, QObject* parent)
    : QAnimationDriver(parent), m_intervalMs(intervalMs) {}

void SteadyAnimationDriver::start() {
  m_timer.start(m_intervalMs, Qt::PreciseTimer, this);
  QAnimationDriver::start();
}

void SteadyAnimationDriver::stop() {
  m_timer.stop();
  QAnimationDriver::stop();
}

void SteadyAnimationDriver::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_timer.timerId())
    advance();
  else
    QAnimationDriver::timerEvent(event);
}
