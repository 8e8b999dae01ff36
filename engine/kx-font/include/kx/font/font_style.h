// `FontStyle`: the style by which a standard-14 record or an installed
// substitute font is chosen, as read from a PDF font descriptor.
#pragma once

#include <cstdint>

namespace kx {

struct FontStyle {
  uint8_t bold = 0;         // 0 or 1
  uint8_t italic = 0;       // 0 or 1
  uint8_t serif = 0;        // 0 or 1
  uint8_t fixed_pitch = 0;  // 0 or 1
  uint32_t flags = 0;       // the raw /Flags of the descriptor

  friend bool operator==(const FontStyle&, const FontStyle&) = default;
};

}  // namespace kx
