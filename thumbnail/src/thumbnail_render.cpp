/*
 * Turns PDF bytes into PNG bytes through the engine's function table. Control runs from
 * render_thumbnail, which holds the document, to draw_first_page, which holds the drawn pixmap, to
 * encode, which holds the PNG buffer. Each releases its engine object after its last use, so the
 * document outlives the pixels drawn from it. Engine error codes become failure texts on the way.
 */
#include "thumbnail_render.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kestrel::thumbnail {

namespace {

std::string code_text(int code) { return "(error " + std::to_string(code) + ")"; }

// The drawn BGRA rows as packed RGB: the page is opaque, so the alpha byte
// carries nothing a PNG needs.
std::vector<uint8_t> bgra_to_rgb(const KxPixmap& pix) {
  const size_t w = static_cast<size_t>(pix.width);
  const size_t h = static_cast<size_t>(pix.height);
  std::vector<uint8_t> rgb(w * h * 3);
  for (size_t y = 0; y < h; ++y) {
    // Source rows lie `stride` bytes apart and may carry padding; the output rows are packed at w
    // * 3.
    const uint8_t* src = pix.data + y * pix.stride;
    uint8_t* dst = rgb.data() + y * w * 3;
    for (size_t x = 0; x < w; ++x, src += 4, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
  }
  return rgb;
}

bool usable(const KxPixmap& pix) {
  if (!pix.data || pix.channels != 4 || pix.width <= 0 || pix.height <= 0) return false;
  const size_t row = static_cast<size_t>(pix.width) * 4;
  // The last row needs only its pixels, not a full stride: width 10, height 3 and stride 48 need
  // 48 * 2 + 40 = 136 bytes.
  return pix.stride >= row && pix.len >= pix.stride * static_cast<size_t>(pix.height - 1) + row;
}

Valued<std::vector<uint8_t>> encode(const EngineApi& engine, const KxPixmap& drawn) {
  std::vector<uint8_t> rgb = bgra_to_rgb(drawn);
  // `pix` borrows the storage of `rgb`, which must stay alive and unresized until the encoder
  // returns.
  const KxPixmap pix{drawn.width, drawn.height, 3, static_cast<size_t>(drawn.width) * 3, rgb.data(), rgb.size()};
  KxBuffer png{};
  const int code = engine.pixmap_png(&pix, -1, &png);
  if (code != KX_OK) return Outcome::failure("the thumbnail cannot be encoded " + code_text(code));
  // The bytes are copied out before the engine's buffer is released.
  std::vector<uint8_t> bytes(png.data, png.data + png.len);
  engine.free_buffer(&png);
  return bytes;
}

Valued<std::vector<uint8_t>> draw_first_page(const EngineApi& engine, KxDocument* doc, uint32_t size, int* cancel) {
  float width = 0, height = 0;
  if (const int code = engine.page_size(doc, 0, &width, &height); code != KX_OK) {
    return Outcome::failure("the first page cannot be read " + code_text(code));
  }
  // Checked before the division below, so the scale is finite; a page of 500 by 0.5 points fails
  // on its height.
  if (!std::isfinite(width) || !std::isfinite(height) || !(width > 1.0f) || !(height > 1.0f)) {
    return Outcome::failure("the first page is too small to draw");
  }
  // For 612 by 792 points at size 256 the scale is 256 / 792, about 0.323, which makes the width
  // about 197.8 pixels.
  const float scale = static_cast<float>(size) / std::max(width, height);
  const KxMatrix matrix{scale, 0, 0, scale, 0, 0};
  KxPixmap drawn{};
  const int code = engine.render(doc, 0, &matrix, nullptr, kBgraOnWhite, cancel, &drawn);
  if (code == KX_CANCELLED) return Outcome::failure("the time limit was reached");
  if (code != KX_OK) return Outcome::failure("the first page cannot be drawn " + code_text(code));
  // Encoding reads the drawn pixels, so it must finish before free_pixmap.
  Valued<std::vector<uint8_t>> png =
      usable(drawn) ? encode(engine, drawn) : Outcome::failure("the engine gave no usable pixels");
  engine.free_pixmap(&drawn);
  return png;
}

}  // namespace

Valued<std::vector<uint8_t>> render_thumbnail(const EngineApi& engine, std::span<const uint8_t> pdf, uint32_t size,
                                              int* cancel) {
  KxDocument* doc = nullptr;
  const int code = engine.open_memory(pdf.data(), pdf.size(), nullptr, &doc);
  if (code == KX_ERR_PASSWORD) return Outcome::failure("the file needs a password");
  if (code != KX_OK || !doc) return Outcome::failure("the engine cannot open the file " + code_text(code));
  Valued<std::vector<uint8_t>> png = draw_first_page(engine, doc, size, cancel);
  // Reached after a failed drawing too, since `png` then carries the failure.
  engine.close(doc);
  return png;
}

}  // namespace kestrel::thumbnail
