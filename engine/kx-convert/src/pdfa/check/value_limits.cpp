/*
 * Tests single values against the PDF/A size and range limits, returning a fixed message for a
 * broken limit and nullptr for a value that passes. Arrays and dictionaries pass here, so a caller
 * has to test their members one by one.
 */
#include <cmath>

#include "check_rules_p.h"
#include "kx/convert/pdfa/pdfa_limits.h"
#include "kx/core/text_string.h"

namespace kx::conversion::pdfa_rules {
namespace {

constexpr size_t kMaxStringBytes = 32767;
constexpr size_t kMaxNameBytes = 127;

// The cast matters where char is signed: byte 0xC3 would read as -61 and pass for ASCII.
bool all_ascii(std::string_view bytes) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

const char* name_limit_broken(std::string_view name) {
  // The limit counts bytes, not characters: 64 two-byte characters make 128 bytes and fail.
  if (name.size() > kMaxNameBytes) return "name longer than 127 bytes";
  // Nearly every name is ASCII; the full test runs only for the others.
  if (!all_ascii(name) && !is_valid_utf8(name)) return "name is not valid UTF-8";
  return nullptr;
}

const char* value_limit_broken(const Object& value) {
  switch (value.kind()) {
    case ObjKind::Integer: {
      const int64_t v = *value.as_int();
      return v < kPdfaMinInteger || v > kPdfaMaxInteger ? "integer outside the 32-bit range" : nullptr;
    }
    case ObjKind::Real: {
      const double v = std::fabs(*value.as_real());
      // Zero is exempt from the lower bound, which concerns only values too close to zero.
      return v > kPdfaMaxReal || (v != 0 && v < kPdfaMinNonZeroReal) ? "real number beyond the implementation limits"
                                                              : nullptr;
    }
    case ObjKind::String:
      return value.as_string()->size() > kMaxStringBytes ? "string longer than 32767 bytes" : nullptr;
    case ObjKind::Name:
      return name_limit_broken(*value.as_name());
    default:
      return nullptr;
  }
}

}  // namespace kx::conversion::pdfa_rules
