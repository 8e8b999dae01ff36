#include <algorithm>
#include <cstring>

#include "kx/core/text_string.h"
#include "kx/ocr/tess_api.h"

namespace kx::ocr {

std::string bridge_error_text(std::span<const char> message, std::string_view fallback) {
  // The last byte of a full buffer is its terminator, whatever it holds.
  const size_t limit = std::min(message.size(), kBridgeMessageSize - 1);
  if (limit == 0) return std::string(fallback);
  const char* end = static_cast<const char*>(std::memchr(message.data(), '\0', limit));
  const size_t length = end != nullptr ? static_cast<size_t>(end - message.data()) : limit;
  if (length == 0) return std::string(fallback);
  return utf8_lossy(std::string_view(message.data(), length));
}

}  // namespace kx::ocr
