// Byte arithmetic shared by the paint, blending and canvas code.
#pragma once

#include <cstdint>

namespace kx {

// A product of two bytes divided by 255 with rounding, without a division
// (exact for every such product). Sums of products use the same expression.
constexpr uint32_t div255(uint32_t t) { return (t + 128 + ((t + 128) >> 8)) >> 8; }

// a * b / 255 rounded, for bytes.
constexpr uint32_t mul255(uint32_t a, uint32_t b) { return div255(a * b); }

}  // namespace kx
