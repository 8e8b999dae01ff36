/*
 * Decodes a PNG file with libpng's simplified interface, turning an unreadable file or a failed
 * decode into an empty result.
 */
#include "thumb_png.h"

#include <png.h>

#include "kx/testing/corpus.h"

namespace kestrel::thumbnail::test {

std::optional<kx::testing::Raster8> read_png_rgb(const std::string& path) {
  std::string bytes;
  try {
    bytes = kx::testing::read_file(path);
  } catch (...) {
    return std::nullopt;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  kx::testing::Raster8 out;
  out.width = image.width;
  out.height = image.height;
  out.channels = 3;
  // The size depends on the format chosen above: 2 by 3 pixels in RGB need 18 bytes, with no
  // padding between rows.
  out.px.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.px.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

}  // namespace kestrel::thumbnail::test
