// Image files for the document-image tests, written with libpng or by hand:
// PNGs of given pixels, BMPs with chosen header fields and JPEG marker
// skeletons that stop where the engine's reading of them stops; and
// readers of the image dictionaries the engine makes of them.
#pragma once

#include <png.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {

// An 8-bit PNG of `channels` 1 (gray), 2 (gray+alpha), 3 (RGB) or 4 (RGBA,
// straight alpha) packed samples.
inline std::string png_file(uint32_t width, uint32_t height, uint32_t channels, const std::vector<uint8_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = channels == 1   ? PNG_FORMAT_GRAY
                 : channels == 2 ? PNG_FORMAT_GA
                 : channels == 3 ? PNG_FORMAT_RGB
                                 : PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr)) return {};
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
  bytes.resize(size);
  return bytes;
}

// A PNG written through libpng's own writer, for what the simple one cannot
// choose: Adam7 interlacing and 16-bit samples. `rows` holds the packed
// samples of every row (16-bit ones most significant byte first).
inline std::string png_file_written(uint32_t width, uint32_t height, int colour_type, int bit_depth, bool interlaced,
                                    const std::vector<uint8_t>& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::string bytes;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &bytes,
      [](png_structp p, png_bytep data, size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
      },
      nullptr);
  png_set_IHDR(png, info, width, height, bit_depth, colour_type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const size_t row_bytes = rows.size() / height;
  std::vector<png_bytep> pointers(height);
  for (uint32_t y = 0; y < height; ++y) pointers[y] = const_cast<png_bytep>(rows.data() + y * row_bytes);
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

inline void put_le(std::string& s, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// A BMP with a 40-byte info header and the colour table given (entries of
// blue, green, red, 0): `rows` holds the pixel rows as stored (each padded
// to 4 bytes), `height` negative for top-down rows.
inline std::string bmp_file(int32_t width, int32_t height, uint16_t bits, const std::string& rows,
                            uint32_t compression = 0, const std::string& table = "") {
  std::string s(54, '\0');
  s[0] = 'B';
  s[1] = 'M';
  const auto offset = static_cast<uint32_t>(54 + table.size());
  put_le(s, 2, static_cast<uint32_t>(offset + rows.size()), 4);
  put_le(s, 10, offset, 4);
  put_le(s, 14, 40, 4);
  put_le(s, 18, static_cast<uint32_t>(width), 4);
  put_le(s, 22, static_cast<uint32_t>(height), 4);
  put_le(s, 26, 1, 2);
  put_le(s, 28, bits, 2);
  put_le(s, 30, compression, 4);
  return s + table + rows;
}

// An 8-bit palette PNG (PLTE, and tRNS when an entry is not opaque) of
// one-byte indexes into RGBA `entries`.
inline std::string palette_png_file(uint32_t width, uint32_t height, const std::vector<uint8_t>& indexes,
                                    const std::vector<uint8_t>& entries) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(entries.size() / 4);
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, indexes.data(), 0, entries.data())) return {};
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, indexes.data(), 0, entries.data())) return {};
  bytes.resize(size);
  return bytes;
}

// SOI, an optional Adobe APP14 segment and a baseline frame header of the
// given size and component count; nothing after it (the engine keeps JPEG
// files as they are and reads only their markers).
inline std::string jpeg_markers(uint16_t width, uint16_t height, uint8_t components, bool adobe,
                                uint8_t precision = 8) {
  std::string s = "\xFF\xD8";
  if (adobe) s += std::string("\xFF\xEE\x00\x0E" "Adobe\x00\x64\x00\x00\x00\x00\x02", 16);
  std::string frame = "\xFF\xC0";
  const uint16_t length = static_cast<uint16_t>(8 + 3 * components);
  frame += static_cast<char>(length >> 8);
  frame += static_cast<char>(length & 0xFF);
  frame += static_cast<char>(precision);
  frame += static_cast<char>(height >> 8);
  frame += static_cast<char>(height & 0xFF);
  frame += static_cast<char>(width >> 8);
  frame += static_cast<char>(width & 0xFF);
  frame += static_cast<char>(components);
  for (uint8_t c = 0; c < components; ++c) frame += std::string{static_cast<char>(c + 1), '\x11', '\x00'};
  return s + frame + "\xFF\xD9";
}

// Adds the file to the document; a null handle on failure.
inline OwnedObj add_file(KxDocument* doc, const std::string& bytes) {
  return OwnedObj(kx_doc_add_image_file(doc, bytes.data(), bytes.size()));
}

// The baseline frame header's marker byte and precision byte changed: the
// same segment as another frame type or sample depth.
inline std::string with_frame(std::string jpeg, uint8_t marker, uint8_t precision) {
  const size_t at = jpeg.find("\xFF\xC0");
  if (at == std::string::npos) return {};
  jpeg[at + 1] = static_cast<char>(marker);
  jpeg[at + 4] = static_cast<char>(precision);
  return jpeg;
}

// Draws the images side by side on a new last page and saves the document;
// "" when saved, else the engine's error.
inline std::string save_on_a_page(KxDocument* doc, const std::vector<KxObj*>& images, const std::string& path) {
  OwnedObj resources(kx_obj_new_dict());
  OwnedObj xobjects(kx_dict_put_dict(resources.get(), "XObject"));
  std::string content;
  for (size_t i = 0; i < images.size(); ++i) {
    const std::string name = "Im" + std::to_string(i);
    if (kx_dict_put(xobjects.get(), name.c_str(), images[i]) != 0) return kx_last_error();
    content += "q 20 0 0 20 " + std::to_string(10 + 30 * i) + " 10 cm /" + name + " Do Q ";
  }
  OwnedObj page(kx_doc_new_page(doc, static_cast<float>(20 + 30 * images.size()), 40, resources.get(),
                                reinterpret_cast<const uint8_t*>(content.data()), content.size()));
  if (!page || kx_doc_insert_page(doc, -1, page.get()) != 0) return kx_last_error();
  if (kx_doc_save(doc, path.c_str(), nullptr) != 0) return kx_last_error();
  return "";
}

// `pdfimages -list` rows of page 1 as "type WxH colour components bits
// encoding" ("image 3x2 rgb 3 8 jpeg"); a row "failed" when the tool fails.
inline std::vector<std::string> listed_images(const std::string& path) {
  auto list = kx::testing::run_tool({"pdfimages", "-list", path});
  if (!list || list->exit_code != 0) return {"failed"};
  std::vector<std::string> rows;
  std::istringstream lines(list->out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string pg, num, type, width, height, colour, comps, bpc, enc;
    if (fields >> pg >> num >> type >> width >> height >> colour >> comps >> bpc >> enc && pg == "1") {
      rows.push_back(type + " " + width + "x" + height + " " + colour + " " + comps + " " + bpc + " " + enc);
    }
  }
  return rows;
}

// The name under `key` of a dictionary handle, "(null)" when there is none.
inline std::string name_at(KxObj* dict, const char* key) { return take_text(kx_dict_get_name(dict, key)); }

// Whether a dictionary handle has a value other than null under `key`.
inline bool has_key(KxObj* dict, const char* key) {
  OwnedObj value(kx_dict_get(dict, key));
  return value && !kx_obj_is_null(value.get());
}

}  // namespace kx::capi_test
