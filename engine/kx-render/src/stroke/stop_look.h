// The caller's stop, asked once per kSegmentsPerStopLook units of stroke
// work (segments read, dash pieces cut, outline points made), so that a
// stroke of a million segments or of a fine dash pattern ends when asked.
#pragma once

#include <cstdint>
#include <functional>

#include "kx/render/edge_list.h"

namespace kx::stroke {

class StopLook {
 public:
  explicit StopLook(const std::function<bool()>& stop) : stop_(stop) {}

  // Counts `units` of work; true once the stop has said stop.
  bool tick(uint64_t units = 1) {
    if (stopped_) return true;
    if (units < left_) {
      left_ -= units;
      return false;
    }
    left_ = kSegmentsPerStopLook;
    stopped_ = stop_ && stop_();
    return stopped_;
  }
  bool stopped() const { return stopped_; }

 private:
  const std::function<bool()>& stop_;
  uint64_t left_ = kSegmentsPerStopLook;
  bool stopped_ = false;
};

}  // namespace kx::stroke
