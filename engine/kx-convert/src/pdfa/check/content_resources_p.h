// The resources a content stream draws with, for the checker's content
// scan.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "kx/core/document.h"

namespace kx::conversion::pdfa_rules {

// One content stream's resources, each category resolved on first use;
// `fallback` is where a Type 3 glyph would wrongly find what its font lacks.
class Resources {
 public:
  Resources(const Document& doc, const Dict& own, const Resources* fallback)
      : doc_(doc), own_(own), fallback_(fallback) {}

  // The entry as stored (a reference stays one); `inherited` tells that only
  // the fallback held it.
  std::optional<Object> find(size_t category, std::string_view name, bool* inherited = nullptr) const {
    if (const Object* value = map(category) ? map(category)->get(name) : nullptr) return *value;
    if (!fallback_) return std::nullopt;
    std::optional<Object> value = fallback_->find(category, name);
    if (value && inherited) *inherited = true;
    return value;
  }

  // A Default colour space replaces the device family it is named for.
  bool has_default(std::string_view family) const {
    const Dict* spaces = map(kColorSpace);
    if (!spaces) return false;
    if (family == "DeviceRGB") return spaces->get("DefaultRGB") != nullptr;
    if (family == "DeviceCMYK") return spaces->get("DefaultCMYK") != nullptr;
    return spaces->get("DefaultGray") != nullptr;
  }

  static constexpr size_t kColorSpace = 0, kExtGState = 1, kFont = 2, kPattern = 3, kShading = 4, kXObject = 5;

 private:
  const Dict* map(size_t category) const {
    static constexpr std::array<std::string_view, 6> kKeys = {"ColorSpace", "ExtGState", "Font",
                                                               "Pattern",    "Shading",   "XObject"};
    if (!loaded_[category]) {
      loaded_[category] = true;
      maps_[category] = doc_.get_dict(own_, kKeys[category]);
    }
    return maps_[category] ? &*maps_[category] : nullptr;
  }

  const Document& doc_;
  const Dict& own_;
  const Resources* fallback_;
  mutable std::array<bool, 6> loaded_{};
  mutable std::array<std::optional<Dict>, 6> maps_;
};

}  // namespace kx::conversion::pdfa_rules
