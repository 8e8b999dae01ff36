// What the interpreters recording pages of one document share: the render
// warnings and the parsed colour spaces. Each has its own mutex, held only
// for a lookup or an insertion.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "kx/core/object.h"
#include "kx/render/colour_space.h"

namespace kx {

class RenderCaches {
 public:
  static constexpr size_t kMaxWarnings = 64;

  // Keeps the text unless 64 warnings are held or the same text is.
  void warn(std::string text);
  std::vector<std::string> warnings() const;

  // A colour space is cached under its object: an indirect reference, or
  // the identity of the shared payload of a resource entry (held in the
  // entry, so that the identity cannot be reused meanwhile).
  struct ColorSpaceKey {
    uint64_t ref = 0;        // object number << 16 | generation, plus one; 0 for a payload
    const void* payload = nullptr;
    auto operator<=>(const ColorSpaceKey&) const = default;
  };
  ColorSpacePtr find_color_space(const ColorSpaceKey& key) const;
  // Replaces an entry of the same key.
  void insert_color_space(const ColorSpaceKey& key, Object source, ColorSpacePtr space);
  size_t color_space_count() const;

 private:
  mutable std::mutex warnings_mutex_;
  std::vector<std::string> warnings_;
  mutable std::mutex color_spaces_mutex_;
  std::map<ColorSpaceKey, std::pair<Object, ColorSpacePtr>> color_spaces_;
};

}  // namespace kx
