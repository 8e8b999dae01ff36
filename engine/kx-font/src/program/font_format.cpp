/*
 * Recognises a font format from its leading bytes and derives units per em from a font matrix.
 */
#include <cmath>
#include <cstring>

#include "kx/font/font_data.h"
#include "kx/font/font_program.h"

namespace kx {

std::optional<FontFormat> detect_font_format(Bytes b) {
  if (b.size() < 2) return std::nullopt;
  if (b.size() >= 4) {
    // Compares exactly four bytes, so the zeros in the last tag count.
    auto starts = [&](const char* tag) { return std::memcmp(b.data(), tag, 4) == 0; };
    if (starts("true") || starts("ttcf") || starts("typ1") || starts("\x00\x01\x00\x00")) return FontFormat::Sfnt;
    if (starts("OTTO")) return FontFormat::OpenTypeCff;
  }
  if ((b[0] == '%' && b[1] == '!') || (b[0] == 0x80 && b[1] == 0x01)) return FontFormat::Type1;
  if (b.size() < 4) return std::nullopt;
  // CFF has no signature, so plausible header values are tested last.
  if (b[0] == 1 && b[1] == 0 && b[2] >= 4 && b[2] <= 32 && b[3] >= 1 && b[3] <= 4) return FontFormat::Cff;
  return std::nullopt;
}

uint16_t units_per_em_from_matrix(const Matrix& m) {
  // The larger magnitude of a and d; a NaN is passed over.
  float s = std::fabs(m.a);
  float d = std::fabs(m.d);
  if (std::isnan(s) || (!std::isnan(d) && d > s)) s = d;
  if (std::isnan(s) || s == 0 || std::isinf(s)) return 1000;
  double r = std::round(1.0 / double(s));
  // A scale of 0.001 gives 1000; results outside 16 to 16384 also become 1000.
  return r >= 16 && r <= 16384 ? uint16_t(r) : 1000;
}

}  // namespace kx
