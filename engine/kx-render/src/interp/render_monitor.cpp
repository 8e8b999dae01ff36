/*
 * Adapts a plain stop callback to the RenderMonitor interface; an empty callback never asks for a
 * stop.
 */
#include "kx/render/render_monitor.h"

#include <utility>

namespace kx {

namespace {

class FunctionMonitor final : public RenderMonitor {
 public:
  explicit FunctionMonitor(std::function<bool()> stop) : stop_(std::move(stop)) {}
  // stop_ is tested first because calling an empty std::function throws.
  bool should_stop() override { return stop_ && stop_(); }

 private:
  std::function<bool()> stop_;
};

}  // namespace

std::shared_ptr<RenderMonitor> monitor_from(std::function<bool()> stop) {
  return std::make_shared<FunctionMonitor>(std::move(stop));
}

}  // namespace kx
