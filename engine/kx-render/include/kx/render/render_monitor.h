// The caller's hold on a render: asked now and then whether to stop, told
// how many bands are done, and told once when a render ended because it
// asked to stop. One monitor serves every band of a render; should_stop is
// called on the thread that records the page and on band threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kx {

class RenderMonitor {
 public:
  virtual ~RenderMonitor() = default;
  // True asks the render to stop.
  virtual bool should_stop() = 0;
  virtual void progress(uint32_t bands_done, uint32_t bands_total) {
    (void)bands_done;
    (void)bands_total;
  }
  virtual void mark_aborted() {}
};

// A monitor that only answers should_stop, with `stop`.
std::shared_ptr<RenderMonitor> monitor_from(std::function<bool()> stop);

}  // namespace kx
