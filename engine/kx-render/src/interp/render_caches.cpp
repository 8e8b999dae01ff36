#include "kx/render/render_caches.h"

#include <algorithm>

namespace kx {

void RenderCaches::warn(std::string text) {
  std::lock_guard lock(warnings_mutex_);
  if (warnings_.size() >= kMaxWarnings) return;
  if (std::find(warnings_.begin(), warnings_.end(), text) != warnings_.end()) return;
  warnings_.push_back(std::move(text));
}

std::vector<std::string> RenderCaches::warnings() const {
  std::lock_guard lock(warnings_mutex_);
  return warnings_;
}

ColorSpacePtr RenderCaches::find_color_space(const ColorSpaceKey& key) const {
  std::lock_guard lock(color_spaces_mutex_);
  const auto it = color_spaces_.find(key);
  return it == color_spaces_.end() ? nullptr : it->second.second;
}

void RenderCaches::insert_color_space(const ColorSpaceKey& key, Object source, ColorSpacePtr space) {
  std::lock_guard lock(color_spaces_mutex_);
  color_spaces_[key] = {std::move(source), std::move(space)};
}

size_t RenderCaches::color_space_count() const {
  std::lock_guard lock(color_spaces_mutex_);
  return color_spaces_.size();
}

}  // namespace kx
