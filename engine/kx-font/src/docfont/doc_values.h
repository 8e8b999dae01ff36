// Reading values of font dictionaries the one way the document-font
// analysis reads them: every key resolved (a failure counts as absent), an
// integer as itself, a real only when finite (truncated, saturating, where
// an integer is needed).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "kx/core/document.h"
#include "kx/core/object.h"

namespace kx::docfont {

// The key's value resolved; null when missing or unresolvable.
inline Object resolved(const Document& doc, const Dict& dict, std::string_view key) {
  Result<Object> value = doc.get_resolved(dict, key);
  return value ? std::move(value).value() : Object();
}

// An object resolved; null when it cannot be.
inline Object resolved(const Document& doc, const Object& object) {
  if (!object.is_ref()) return object;
  Result<Object> value = doc.resolve(object);
  return value ? std::move(value).value() : Object();
}

// An integer, or a finite real truncated toward zero and saturated.
inline std::optional<int64_t> integer_of(const Object& object) { return object.to_integer(); }

// An integer, or a finite real.
inline std::optional<double> number_of(const Object& object) {
  if (auto i = object.as_int()) return static_cast<double>(*i);
  if (auto r = object.as_real(); r && std::isfinite(*r)) return *r;
  return std::nullopt;
}

// A PDF number as a float: beyond the float range it becomes infinite (and
// is then treated as not finite), never an undefined conversion.
inline float narrow(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// Clamps to the 32-bit unsigned range.
inline uint32_t clamp_u32(int64_t value) {
  if (value < 0) return 0;
  if (value > int64_t{UINT32_MAX}) return UINT32_MAX;
  return static_cast<uint32_t>(value);
}

inline int64_t saturating_add(int64_t a, int64_t b) {
  int64_t sum;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
  return sum;
}

// A name or string's bytes as UTF-8, invalid sequences replaced.
inline std::optional<std::string> lossy_text(const Object& object) {
  const Name* bytes = object.bytes_payload();
  if (!bytes) return std::nullopt;
  return bytes->to_string_lossy();
}

// The /BaseFont name without a subset tag ("ABCDEF+").
std::string base_font_name(const Object& base_font);

}  // namespace kx::docfont
