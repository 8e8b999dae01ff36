// Small arithmetic and parsing shared by the lane files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace kx::conversion {

inline uint64_t saturating_add(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

inline uint64_t saturating_mul(uint64_t a, uint64_t b) {
  if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a) return std::numeric_limits<uint64_t>::max();
  return a * b;
}

// A count from an environment variable's text: white space trimmed, one
// optional '+', then decimal digits only, 1 to `most`; none otherwise.
std::optional<size_t> parse_env_count(std::string_view text, size_t most);

}  // namespace kx::conversion
