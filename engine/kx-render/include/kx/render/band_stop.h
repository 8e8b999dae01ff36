// The caller's stop as the bands of one render see it: asked before each
// band and again every few items inside one, so that a band of many
// expensive items does not hold a cancelled render for long. Once any band
// sees a stop, every band stops at its next look without asking again.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "kx/error.h"

#include "kx/render/display_item.h"
#include "kx/render/render_monitor.h"

namespace kx {

class Canvas;

class BandStop {
 public:
  // Items a band draws between two looks; a look is one relaxed load and
  // the monitor's answer.
  static constexpr uint32_t kItemsPerLook = 16;

  explicit BandStop(RenderMonitor* monitor) : monitor_(monitor) {}

  // Whether the render is to stop; asks the monitor unless a band already
  // saw the stop.
  bool requested() {
    if (stopped_.load(std::memory_order_relaxed)) return true;
    if (!monitor_ || !monitor_->should_stop()) return false;
    stopped_.store(true, std::memory_order_relaxed);
    return true;
  }
  // Whether a band saw the stop (does not ask the monitor).
  bool seen() const { return stopped_.load(std::memory_order_relaxed); }

  // Stops every band because one passed a limit; the first error stays.
  void fail(const Error& error);
  // The error that stopped the render, if a limit did (else the caller's
  // stop did, or nothing).
  std::optional<Error> failure() const;

 private:
  RenderMonitor* monitor_;
  std::atomic<bool> stopped_{false};
  mutable std::mutex failure_mutex_;
  std::optional<Error> failure_;
};

// Replays `items` (only those at `chosen` when given) onto `canvas`, looking
// at `stop` every BandStop::kItemsPerLook items; false when it stopped, the
// canvas then holding a part of the band (a canvas stopped by a limit
// passes its error to `stop`).
bool replay_unless_stopped(Canvas& canvas, std::span<const DisplayItem> items, const std::vector<uint32_t>* chosen,
                           BandStop& stop);

}  // namespace kx
