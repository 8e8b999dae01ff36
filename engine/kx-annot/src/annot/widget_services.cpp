#include "kx/annot/widget_services.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kx {

namespace {

const WidgetServices kUnset;
std::atomic<const WidgetServices*> installed{&kUnset};

}  // namespace

void set_widget_services(const WidgetServices& services) {
  // Every table set stays alive, so that a reader holding the one replaced
  // never sees it freed; they are few and set once.
  static std::mutex guard;
  static std::vector<std::unique_ptr<const WidgetServices>> tables;
  std::lock_guard lock(guard);
  tables.push_back(std::make_unique<const WidgetServices>(services));
  installed.store(tables.back().get(), std::memory_order_release);
}

const WidgetServices& widget_services() { return *installed.load(std::memory_order_acquire); }

}  // namespace kx
