#include "document/close_hooks.h"

#include <algorithm>
#include <mutex>

namespace kx::capi {
namespace {

std::mutex& hooks_lock() {
  static std::mutex lock;
  return lock;
}

std::vector<CloseHook>& hooks() {
  static std::vector<CloseHook> list;
  return list;
}

}  // namespace

void register_close_hook(CloseHook hook) {
  std::lock_guard lock(hooks_lock());
  if (std::find(hooks().begin(), hooks().end(), hook) == hooks().end()) hooks().push_back(hook);
}

std::vector<CloseHook> close_hooks() {
  // Copied so hooks run without the lock and may take locks of their own.
  std::lock_guard lock(hooks_lock());
  return hooks();
}

}  // namespace kx::capi
