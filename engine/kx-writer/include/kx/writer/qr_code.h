// QR code images: the module matrix of a text at an error-correction level
// (normal QR codes, versions 1 to 40, segments chosen for the shortest bit
// stream, the mask of lowest penalty), painted into a gray pixmap.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "kx/pixmap.h"
#include "kx/result.h"

namespace kx {

enum class QrLevel : uint8_t { L = 0, M = 1, Q = 2, H = 3 };

struct QrOptions {
  uint32_t size = 0;         // target side in pixels
  uint32_t quiet_zone = 4;   // modules
  QrLevel level = QrLevel::Q;
};

struct QrMatrix {
  uint32_t version = 1;
  uint32_t width = 21;           // 17 + 4 x version
  QrLevel level = QrLevel::Q;
  std::vector<uint8_t> modules;  // width x width, row by row, 1 dark

  bool dark(uint32_t x, uint32_t y) const { return modules[size_t{y} * width + x] != 0; }
};

Result<QrMatrix> encode_qr(std::string_view text, QrLevel level);

// A gray pixmap: white background and quiet zone, dark modules black, each
// module `scale` pixels square with scale the smallest reaching `size`.
Result<Pixmap> render_qr(const QrMatrix& matrix, uint32_t size, uint32_t quiet_zone);

// Both, with an internal failure returned as an internal error.
Result<Pixmap> qr_pixmap(std::string_view text, const QrOptions& options);

// The mask penalty of a finished matrix (16-bit wrapping sum).
uint16_t qr_mask_score(const std::vector<uint8_t>& modules, uint32_t width);

}  // namespace kx
