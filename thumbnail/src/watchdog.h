// The thumbnailer's own time limit: a file browser waits for it, so a file
// that takes too long must not hold the browser. When the limit passes the
// watchdog asks the render to stop through its cancel record; when the
// program is still busy after a grace period (the engine's open and page
// measuring cannot be stopped), it calls the expiry function, which ends
// the process.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kestrel::thumbnail {

class Watchdog {
 public:
  // `cancel` is the render's record of five ints (its first set to stop);
  // `expire` must not return.
  Watchdog(std::chrono::milliseconds limit, std::chrono::milliseconds grace, int* cancel, void (*expire)());
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // Stops watching (the work is done); idempotent.
  void disarm();
  // True once the limit passed and the stop was asked for.
  bool fired() const;

 private:
  void watch(std::chrono::milliseconds limit, std::chrono::milliseconds grace);

  int* cancel_;
  void (*expire_)();
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool armed_ = true;
  bool fired_ = false;
  std::thread thread_;
};

}  // namespace kestrel::thumbnail
