// The image pass's hold on its caller's progress callback: told per image,
// and asked from inside the long decodes whether to stop. The callback runs
// only on the thread that made the hold (a save promises its caller
// progress on the caller's thread); the codecs' worker threads read the
// answer it last gave.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "kx/render/render_monitor.h"

namespace kx {

// Told done of total; false asks to stop.
using ImagePassProgress = std::function<bool(uint64_t done, uint64_t total)>;

class ImagePassHold : public RenderMonitor {
 public:
  // Inside a decode the callback is asked again at most every this long:
  // a stop is honoured within it, and a caller is not flooded by the
  // thousands of polls of a many-scan JPEG.
  static constexpr std::chrono::milliseconds kPollInterval{10};

  ImagePassHold(const ImagePassProgress& progress, uint64_t total);

  // Tells `done` of the total (now, whatever the interval); false once a
  // stop was asked for.
  bool tell(uint64_t done);
  bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

  // The decodes' question: on the owning thread it may ask the callback.
  bool should_stop() override;

 private:
  bool ask();

  const ImagePassProgress& progress_;
  const uint64_t total_;
  const std::thread::id owner_;
  uint64_t done_ = 0;
  std::chrono::steady_clock::time_point last_;
  std::atomic<bool> stopped_{false};
};

}  // namespace kx
