#include "kx/render/render_statics.h"

#include <cstdlib>

#include "kx/core/worker_pool.h"

namespace kx {

bool is_cjk_font_named(std::string_view value) {
  constexpr std::string_view kNamed = "named";
  if (value.size() != kNamed.size()) return false;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i] >= 'A' && value[i] <= 'Z' ? static_cast<char>(value[i] - 'A' + 'a') : value[i];
    if (c != kNamed[i]) return false;
  }
  return true;
}

bool cjk_font_named_mode() {
  static const bool named = [] {
    const char* value = std::getenv("KXPDF_CJK_FONT");
    return value != nullptr && is_cjk_font_named(value);
  }();
  return named;
}

size_t expected_pool_threads() { return worker_thread_count(); }

bool pool_started() { return worker_pool_started(); }

}  // namespace kx
