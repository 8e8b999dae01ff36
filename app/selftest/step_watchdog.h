#pragma once
// A thread beside the GUI thread that ends a scripted run whose step never
// returns: a step stuck in a blocking call stalls the event loop, so the
// sequencer's own time limit can never fire, and without the summary line
// CI would wait for its job limit instead.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <QtGlobal>

class StepWatchdog {
public:
  // Called on the watchdog's thread with the index of the step that was
  // still running at its limit; it ends the process and does not return.
  using Expired = std::function<void(int step)>;

  explicit StepWatchdog(Expired expired);
  ~StepWatchdog();
  StepWatchdog(const StepWatchdog&) = delete;
  StepWatchdog& operator=(const StepWatchdog&) = delete;

  // The step now under way, which must have returned within `withinMs`.
  void arm(int step, qint64 withinMs);
  // No step under way.
  void disarm();

private:
  void watch();

  const Expired m_expired;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stopping = false;
  int m_step = -1;
  std::chrono::steady_clock::time_point m_deadline;
  std::thread m_thread;
};
