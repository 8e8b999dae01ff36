#include "kx/edit/content_syntax.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace kx {

void emit_real(std::string& out, double x) {
  if (!std::isfinite(x)) {
    out += '0';
    return;
  }
  if (x == std::trunc(x) && std::fabs(x) < 1e15) {
    // -0.0 too: the integer has no sign.
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(x));
    out.append(buf, end);
    return;
  }
  // Fixed notation at five decimals rounds the exact binary value, ties to
  // even; a double's fixed form fits in 330 characters.
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 5);
  std::string_view text(buf, static_cast<size_t>(end - buf));
  while (text.back() == '0') text.remove_suffix(1);
  if (text.back() == '.') text.remove_suffix(1);
  // -0.000001 rounds to "-0.00000": written "-0".
  out.append(text);
  // A whole value past 64-bit integers stays a real: readers refuse such
  // integers.
  if (std::fabs(x) >= 0x1p63 && text.find('.') == std::string_view::npos) out += ".0";
}

void emit_numbers_op(std::string& out, std::span<const float> values, std::string_view op) {
  for (const float v : values) {
    emit_real(out, v);
    out += ' ';
  }
  out.append(op);
  out += '\n';
}

}  // namespace kx
