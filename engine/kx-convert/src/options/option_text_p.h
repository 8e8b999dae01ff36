// Text helpers of the option readers. White space is the set the option
// list parser trims (ASCII and the Unicode spaces), so that the checks see
// each key and value exactly as the parsed list holds it.
#pragma once

#include <string>
#include <string_view>

namespace kx::conversion::detail {

std::string_view trim_space(std::string_view text);
std::string ascii_lower(std::string_view text);

}  // namespace kx::conversion::detail
