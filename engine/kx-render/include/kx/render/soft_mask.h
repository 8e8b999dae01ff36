// A soft mask as the canvas uses it: the drawing of the mask group and how
// its pixels become one byte each (luminosity over a backdrop colour, or
// alpha, then an optional transfer table).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace kx {

class Canvas;

struct SoftMask {
  // Draws the mask group's recorded items onto the canvas it is given (a
  // transparent canvas over the same rectangle as the one using the mask).
  std::function<void(Canvas&)> draw;
  std::optional<std::array<uint8_t, 256>> transfer;
  bool luminosity = true;  // else an alpha mask
  std::array<uint8_t, 3> backdrop{0, 0, 0};
};

}  // namespace kx
