/*
 * Gives the option readers one shared trimming rule, trim_spaces, and a lower-casing that changes
 * only A to Z.
 */
#include "option_text_p.h"

#include "kx/options.h"

namespace kx::conversion::detail {

std::string_view trim_space(std::string_view text) { return trim_spaces(text); }

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace kx::conversion::detail
