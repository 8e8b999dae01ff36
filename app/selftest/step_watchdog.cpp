/*
 * One thread sleeps on a condition variable until a step is armed, then until its deadline; arm,
 * disarm and the destructor change the shared fields under the mutex and wake it to look again.
 */
#include "step_watchdog.h"

#include <utility>

StepWatchdog::StepWatchdog(Expired expired) : m_expired(std::move(expired)), m_thread([this] { watch(); }) {}

StepWatchdog::~StepWatchdog() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

void StepWatchdog::arm(int step, qint64 withinMs) {
  {
    std::lock_guard lock(m_mutex);
    m_step = step;
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(withinMs);
  }
  m_wake.notify_all();
}

void StepWatchdog::disarm() {
  {
    std::lock_guard lock(m_mutex);
    m_step = -1;
  }
  m_wake.notify_all();
}

void StepWatchdog::watch() {
  std::unique_lock lock(m_mutex);
  while (!m_stopping) {
    if (m_step < 0) {
      m_wake.wait(lock);
      continue;
    }
    // Woken early when the step returned, another began or the run ends.
    m_wake.wait_until(lock, m_deadline);
    if (!m_stopping && m_step >= 0 && std::chrono::steady_clock::now() >= m_deadline) {
      const int step = m_step;
      // Unlocked first, so the callback does not run holding the mutex that arm, disarm and the
      // destructor take.
      lock.unlock();
      m_expired(step);
      return;
    }
  }
}
