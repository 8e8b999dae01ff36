// Small pages for the rendering tests: one page per content stream, with a
// standard font under /F1, a pixmap freed when it goes out of scope, and a
// PNG decoder for the bytes the engine writes.
#pragma once

#include <kxengine.h>
#include <png.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kx/testing/pdf_fixture.h"

namespace kx::capi_test {

// A file of one page per content stream, each `media` wide and high in
// points (a PDF array body such as "0 0 200 100").
inline std::string content_pages_pdf(const std::vector<std::string>& contents,
                                     const std::string& media = "0 0 200 100", const std::string& page_extra = "") {
  std::string kids, objects;
  const size_t n = contents.size();
  for (size_t i = 0; i < n; ++i) {
    const std::string page = std::to_string(4 + 2 * i);
    const std::string stream = std::to_string(5 + 2 * i);
    kids += page + " 0 R ";
    objects += "{{object " + page + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [" + media +
               "] /Resources << /Font << /F1 3 0 R >> >> /Contents " + stream + " 0 R " + page_extra +
               " >>\nendobj\n";
    objects += "{{object " + stream + " 0}} << /Length {{streamlen}} >>\nstream\n" + contents[i] +
               "\nendstream\nendobj\n";
  }
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >>\nendobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) +
             " >>\nendobj\n"
             "{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n" +
             objects + "{{xref}}{{trailer}}{{startxref}}")
      .bytes;
}

// A pixmap the engine fills, freed when the guard goes out of scope.
struct PixmapGuard {
  KxPixmap pix{};
  ~PixmapGuard() { kx_free_pixmap(&pix); }
  std::vector<uint8_t> bytes() const { return std::vector<uint8_t>(pix.data, pix.data + pix.len); }
};

struct DecodedPng {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t channels = 0;
  std::vector<uint8_t> pixels;
};

// Decodes PNG bytes with libpng into 8-bit samples of `channels` (1 gray,
// 3 RGB; 0 the file's own count); nothing when libpng refuses them.
inline std::optional<DecodedPng> decode_png(const uint8_t* data, size_t len, uint32_t channels = 0) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, len)) return std::nullopt;
  DecodedPng out;
  out.channels = channels != 0 ? channels : PNG_IMAGE_PIXEL_CHANNELS(image.format);
  image.format = out.channels == 1   ? PNG_FORMAT_GRAY
                 : out.channels == 2 ? PNG_FORMAT_GA
                 : out.channels == 3 ? PNG_FORMAT_RGB
                                     : PNG_FORMAT_RGBA;
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

inline std::optional<DecodedPng> decode_png(const std::string& bytes, uint32_t channels = 0) {
  return decode_png(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), channels);
}

}  // namespace kx::capi_test
