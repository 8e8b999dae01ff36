/*
 * Parses a thread or lane count strictly, so that callers can fall back to their own default on
 * anything malformed. With `most` 64, " +12 " gives 12, while "+ 3", "65" and "000" give nothing.
 */
#include <string_view>

#include "lane_numbers_p.h"

namespace kx::conversion {

std::optional<size_t> parse_env_count(std::string_view text, size_t most) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
  if (text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<size_t>(c - '0');
    // Checked per digit, so long texts cannot overflow.
    if (value > most) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return value;
}

}  // namespace kx::conversion
