/*
 * Decodes a non-interlaced PNG one row at a time into an RGB buffer and an alpha buffer, and feeds
 * each to its own deflater. After the last row the deflated bytes become stream objects. Alpha is
 * compressed from the first row on, because whether a mask is needed is known only at the end.
 */
#include "png_image_streams.h"

#include <algorithm>
#include <string>
#include <vector>

#include "kx/core/deflate_writer.h"
#include "kx/writer/doc_images.h"
#include "kx/writer/image_file_decode.h"
#include "png_reading.h"

namespace kx {

namespace {

// What premultiplying on decode and dividing again on storing leave of a
// colour sample under alpha a.
uint8_t stored_colour(uint32_t c, uint32_t a) {
  if (a == 255) return static_cast<uint8_t>(c);
  // Fully transparent samples become black; this also keeps the division by a below from dividing
  // by zero.
  if (a == 0) return 0;
  // Both steps round to nearest, so low alpha loses detail: c = 200 under a = 3 gives 727 / 255 =
  // 2, then 511 / 3 = 170.
  const uint32_t premultiplied = (c * a + 127) / 255;
  return static_cast<uint8_t>(std::min<uint32_t>((premultiplied * 255u + a / 2) / a, 255));
}

Result<Object> flate_stream(uint32_t width, uint32_t height, bool gray, DeflateWriter& writer) {
  std::optional<std::vector<uint8_t>> packed = writer.finish();
  if (!packed) return Error::internal("image stream could not be deflated");
  Dict dict = image_dictionary(width, height, gray);
  dict.set("Filter", Object::from_name(Name::intern("FlateDecode")));
  // The size is read here because the next line moves the buffer away.
  dict.set("Length", Object::from_int(static_cast<int64_t>(packed->size())));
  return Object::from_stream(Stream{std::move(dict), SharedBytes::adopt(std::move(*packed))});
}

}  // namespace

Result<std::optional<PngImageStreams>> png_image_streams(std::span<const uint8_t> file, uint32_t max_side) {
  // Declared before the reader so that it outlives it: libpng keeps a pointer to it for input and
  // for error text.
  PngSource source{file};
  PngReader reader;
  KX_TRY(png_open(reader, source));
  if (png_get_interlace_type(reader.png, reader.info) != PNG_INTERLACE_NONE) return std::nullopt;
  const uint32_t width = png_get_image_width(reader.png, reader.info);
  const uint32_t height = png_get_image_height(reader.png, reader.info);
  KX_TRY(check_image_size(width, height));
  if (width > max_side || height > max_side) {
    return Error::invalid_argument("bad image size " + std::to_string(width) + "x" + std::to_string(height));
  }
  const uint32_t k = png_get_channels(reader.png, reader.info);
  const size_t row_bytes = png_get_rowbytes(reader.png, reader.info);
  // Channels and row size are those after expansion to 8 bits; the check keeps the reads of k
  // samples per pixel inside the row.
  if (k < 1 || k > 4 || row_bytes < size_t{width} * k) return Error::codec("PNG: unexpected row size");
  const bool has_alpha = k == 2 || k == 4;

  std::vector<uint8_t> row(row_bytes), colour(size_t{width} * 3), alpha(has_alpha ? width : 0);
  DeflateWriter colour_out, alpha_out;
  bool translucent = false;
  for (uint32_t y = 0; y < height; ++y) {
    if (!png_read_next_row(reader.png, row.data())) return png_error_of(source);
    const uint8_t* in = row.data();
    uint8_t* px = colour.data();
    for (uint32_t x = 0; x < width; ++x, in += k, px += 3) {
      const uint32_t a = has_alpha ? in[k - 1] : 255;
      const bool gray = k <= 2;
      for (int c = 0; c < 3; ++c) px[c] = stored_colour(gray ? in[0] : in[c], a);
      if (has_alpha) {
        alpha[x] = static_cast<uint8_t>(a);
        translucent = translucent || a != 255;
      }
    }
    colour_out.append(colour);
    if (has_alpha) alpha_out.append(alpha);
  }
  PngImageStreams streams;
  KX_TRY_ASSIGN(streams.image, flate_stream(width, height, false, colour_out));
  // A file whose alpha is 255 throughout gets no mask, and its deflated alpha is dropped.
  if (translucent) {
    KX_TRY_ASSIGN(Object mask, flate_stream(width, height, true, alpha_out));
    streams.mask = std::move(mask);
  }
  return std::optional<PngImageStreams>(std::move(streams));
}

}  // namespace kx
