/*
 * Turns one OCR page into an image XObject and a content stream that draws the image over the
 * whole page and then appends the text layer. build_ocr_page checks the resolution, derives the
 * page size in points and has encode_ocr_page prepare image and text in parallel. The image is
 * reduced to gray where its pixels allow it, then stored either as raw rows or as the compressed
 * data lifted out of a PNG. Nothing is written to a file here; the caller gets the parts and names
 * the resources.
 */
#include "kx/writer/ocr_page.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "kx/core/worker_pool.h"
#include "kx/writer/object_writer.h"
#include "kx/writer/png_encoder.h"
#include "kx/writer/stream_output.h"

namespace kx {
namespace {

std::string float_text(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, end);
}

uint32_t be32(const uint8_t* p) { return (uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// Compares the three bytes of each pixel and gives up on a row at the first difference. It reads
// rows unchecked, so the caller must first verify that stride and buffer size cover three
// channels.
bool all_gray(const Pixmap& rgb) {
  std::atomic<bool> colour{false};
  const size_t n = size_t{rgb.width} * 3;
  parallel_for(
      rgb.height,
      [&](size_t r) {
        const uint8_t* p = rgb.data.data() + r * rgb.stride;
        for (size_t i = 0; i < n; i += 3)
          if (p[i] != p[i + 1] || p[i] != p[i + 2]) {
            colour.store(true);
            return;
          }
      },
      &colour);
  return !colour.load();
}

// Alpha is dropped first, then Lab and other kinds become RGB, and only then is gray tried, so
// each step sees the result of the one before. The pointer moves to the converted pixmap while the
// page's own image stays untouched.
Result<PreparedObject> image_stream(const OcrPage& page, bool compress) {
  if (page.image.width == 0 || page.image.height == 0) return Error::invalid_argument("OCR page image is empty");
  const Pixmap* image = &page.image;
  Pixmap converted;
  if (image->alpha) {
    KX_TRY_ASSIGN(converted, image->without_alpha());
    image = &converted;
  }
  if (image->kind.tag() == ColorKind::Tag::Lab || image->kind.tag() == ColorKind::Tag::Other) {
    KX_TRY_ASSIGN(Pixmap rgb, image->to_rgb());
    converted = std::move(rgb);
    image = &converted;
  }
  // The size tests stand before all_gray because it reads the buffer directly. The last row needs
  // no padding: width 100, height 2 and stride 304 require 304 + 300 = 604 bytes. A pixmap failing
  // here is left for the consistency check below.
  if (image->kind == ColorKind::rgb() && image->channels == 3 && image->stride >= uint64_t{image->width} * 3 &&
      image->data.size() >= (uint64_t{image->height} - 1) * image->stride + uint64_t{image->width} * 3 &&
      all_gray(*image)) {
    KX_TRY_ASSIGN(Pixmap gray, Pixmap::create(image->width, image->height, ColorKind::gray(), false));
    gray.xres = image->xres;
    gray.yres = image->yres;
    copy_gray_rows(*image, gray);
    converted = std::move(gray);
    image = &converted;
  }
  const uint64_t row = uint64_t{image->width} * image->channels;
  if (image->channels != image->kind.components() || image->stride < row ||
      image->data.size() < (uint64_t{image->height} - 1) * image->stride + row)
    return Error::invalid_argument("inconsistent OCR page pixmap");

  Dict dict;
  dict.set("Type", Object::new_name("XObject"));
  dict.set("Subtype", Object::new_name("Image"));
  dict.set("Width", Object::from_int(image->width));
  dict.set("Height", Object::from_int(image->height));
  dict.set("BitsPerComponent", Object::from_int(8));
  std::vector<uint8_t> data;
  if (compress) {
    // A PNG's IDAT data is a zlib stream of filtered rows, which FlateDecode with a PNG predictor
    // can read as it is, so the pixels are compressed only once.
    KX_TRY_ASSIGN(const std::vector<uint8_t> png, encode_png(*image, PngCompression::fast()));
    KX_TRY_ASSIGN(PngImageData idat, png_image_data(png));
    int colours = 0;
    if (idat.colour_type == 0) {
      dict.set("ColorSpace", Object::new_name("DeviceGray"));
      colours = 1;
    } else if (idat.colour_type == 2) {
      dict.set("ColorSpace", Object::new_name("DeviceRGB"));
      colours = 3;
    } else {
      return Error::other("unexpected PNG color type " + std::to_string(idat.colour_type));
    }
    dict.set("Filter", Object::new_name("FlateDecode"));
    Dict parms;
    // With 15, each row's leading filter byte selects its PNG filter; Colors and Columns must
    // match the encoded image or the rows would be split wrongly.
    parms.set("Predictor", Object::from_int(15));
    parms.set("Colors", Object::from_int(colours));
    parms.set("BitsPerComponent", Object::from_int(8));
    parms.set("Columns", Object::from_int(image->width));
    dict.set("DecodeParms", Object::from_dict(std::move(parms)));
    data = std::move(idat.data);
  } else {
    const char* space = image->kind == ColorKind::gray() ? "DeviceGray"
                        : image->kind == ColorKind::cmyk() ? "DeviceCMYK"
                                                           : "DeviceRGB";
    dict.set("ColorSpace", Object::new_name(space));
    // Rows without padding are copied in one block; otherwise just the first row bytes of each
    // stride are taken, since a PDF image has no room for padding.
    if (image->stride == row) {
      data.assign(image->data.begin(), image->data.begin() + static_cast<ptrdiff_t>(row * image->height));
    } else {
      data.reserve(static_cast<size_t>(row * image->height));
      for (uint32_t r = 0; r < image->height; ++r) {
        const uint8_t* p = image->data.data() + r * image->stride;
        data.insert(data.end(), p, p + row);
      }
    }
  }
  // Passes false on both paths: the data is either already deflated or was requested uncompressed.
  KX_TRY_ASSIGN(StreamText text, stream_for_output(std::move(dict), std::move(data), false));
  return PreparedObject::stream(std::move(text.dict), std::move(text.data));
}

}  // namespace

// Must pass before the resolution is used as a divisor. NaN and infinities fail isfinite, and zero
// and negative values are refused too.
Status check_ocr_page_dpi(float dpi) {
  if (std::isfinite(dpi) && dpi > 0 && dpi <= 100000.0f) return {};
  return Error::invalid_argument("bad OCR page dpi " + float_text(dpi));
}

// Computes in double and rounds to thousandths of a point: 2480 pixels at 299 dpi are 597.1906...
// points, returned as 597.191.
float ocr_page_points(uint32_t pixels, float dpi) {
  return static_cast<float>(std::round(static_cast<double>(pixels) * 72.0 / dpi * 1000.0) / 1000.0);
}

// Tm sets an absolute position, so a word does not depend on the one before it. Codes go out high
// byte first, as Identity-H expects: 0x0102 becomes the bytes 01 02.
void write_word_text(std::string& out, float x, float y, std::span<const uint16_t> codes) {
  out += "1 0 0 1 ";
  format_content_number(out, x);
  out += ' ';
  format_content_number(out, y);
  out += " Tm ";
  std::string bytes;
  bytes.reserve(codes.size() * 2);
  for (uint16_t c : codes) {
    bytes.push_back(static_cast<char>(c >> 8));
    bytes.push_back(static_cast<char>(c & 0xFF));
  }
  write_hex_string(out, bytes);
  out += " Tj\n";
}

// Walks the chunks after the 8-byte signature and joins the IDAT pieces in file order, since
// together they form one stream. Chunk checksums are skipped, not verified.
Result<PngImageData> png_image_data(Bytes png) {
  const Error malformed = Error::other("PNG encoder produced malformed output");
  PngImageData result;
  bool have_header = false;
  size_t at = 8;
  while (png.size() >= at && png.size() - at >= 8) {
    const uint32_t length = be32(png.data() + at);
    const std::string_view type(reinterpret_cast<const char*>(png.data() + at + 4), 4);
    const uint64_t data_at = at + 8;
    if (length > png.size() - data_at) return malformed;
    const uint8_t* data = png.data() + data_at;
    if (type == "IHDR") {
      // Byte 8 of the header is the bit depth and byte 12 the interlace method; the image
      // dictionary describes only 8-bit rows in plain order.
      if (length < 13 || data[8] != 8 || data[12] != 0) return malformed;
      result.colour_type = data[9];
      have_header = true;
    } else if (type == "IDAT") {
      result.data.insert(result.data.end(), data, data + length);
    } else if (type == "IEND") {
      break;
    }
    // Skips the data and the 4-byte checksum: a 13-byte IHDR at 8 puts the next chunk at 8 + 8 +
    // 13 + 4 = 33. This may pass the end, so the loop tests the size before subtracting.
    at = static_cast<size_t>(data_at + length + 4);
  }
  if (!have_header) return malformed;
  return result;
}

// Takes the first channel of each pixel, which loses nothing only when all channels are equal, as
// all_gray has established for image_stream.
void copy_gray_rows(const Pixmap& rgb, Pixmap& gray) {
  parallel_for(gray.height, [&](size_t r) {
    const uint8_t* src = rgb.data.data() + r * rgb.stride;
    uint8_t* dst = gray.data.data() + r * gray.stride;
    for (uint32_t x = 0; x < gray.width; ++x) dst[x] = src[size_t{x} * rgb.channels];
  });
}

Result<EncodedOcrPage> encode_ocr_page(const OcrPage& page, bool compress, float scale, const TextLayerCharMap& chars) {
  std::optional<Result<PreparedObject>> image;
  std::string text_layer;
  // Each part writes its own variable and only reads the page and the character map, so no lock is
  // needed. An image error is reported after both parts end, and the text is then dropped.
  parallel_for(2, [&](size_t part) {
    if (part == 0) image.emplace(image_stream(page, compress));
    else text_layer = write_text_layer(page.words, page.image.height, scale, chars);
  });
  if (!image->ok()) return std::move(*image).error();
  return EncodedOcrPage{std::move(*image).value(), std::move(text_layer)};
}

Result<OcrPageContent> build_ocr_page(const OcrPage& page, const TextLayerCharMap& chars, bool compress) {
  KX_TRY(check_ocr_page_dpi(page.dpi));
  const float scale = 72.0f / page.dpi;
  OcrPageContent result;
  result.width = ocr_page_points(page.image.width, page.dpi);
  result.height = ocr_page_points(page.image.height, page.dpi);
  KX_TRY_ASSIGN(EncodedOcrPage encoded, encode_ocr_page(page, compress, scale, chars));
  // q and Q confine the matrix that stretches the unit-square image to the page; the text layer
  // follows Q so its coordinates stay in points. The name Im0 must match the page's resources.
  result.content = "q\n";
  format_content_number(result.content, result.width);
  result.content += " 0 0 ";
  format_content_number(result.content, result.height);
  result.content += " 0 0 cm\n/Im0 Do\nQ\n";
  result.content += encoded.text_layer;
  result.has_text = !encoded.text_layer.empty();
  result.image = std::move(encoded.image);
  return result;
}

}  // namespace kx
