#include "settings/ocr_defaults.h"

#include <mutex>
#include <shared_mutex>
#include <vector>

namespace kx::capi {

namespace {

constexpr size_t kMaxLanguages = 16;
constexpr size_t kMaxNameLength = 64;

std::shared_mutex g_lock;
OcrDefaults& stored() {
  static OcrDefaults defaults;
  return defaults;
}

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

Result<std::vector<std::string>> parse_ocr_languages(std::string_view text) {
  std::vector<std::string> names;
  size_t at = 0;
  for (;;) {
    const size_t plus = text.find('+', at);
    const std::string_view name = text.substr(at, plus == std::string_view::npos ? text.npos : plus - at);
    if (name.empty()) return Error::invalid_argument("empty OCR language");
    bool valid = name.size() <= kMaxNameLength;
    for (char c : name) valid = valid && is_name_char(c);
    if (!valid) {
      return Error::invalid_argument("invalid OCR language " + std::string(name) + " in " + std::string(text));
    }
    names.emplace_back(name);
    if (names.size() > kMaxLanguages) {
      return Error::invalid_argument("too many OCR languages (max " + std::to_string(kMaxLanguages) + ")");
    }
    if (plus == std::string_view::npos) break;
    at = plus + 1;
  }
  return names;
}

void store_ocr_defaults(OcrDefaults defaults) {
  std::unique_lock lock(g_lock);
  stored() = std::move(defaults);
}

OcrDefaults ocr_defaults() {
  std::shared_lock lock(g_lock);
  return stored();
}

}  // namespace kx::capi
