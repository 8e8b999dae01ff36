// Kept apart from the document-image unit: the DCT codec's header and the
// core's filter headers each declare a kx::DecodeBudget.
#include "kx/writer/image_file_decode.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kx/codecs/dct.h"
#include "png_reading.h"

namespace kx {

namespace {

// Upper bound on a decoded picture's area, 268435456 pixels: 16384x16384 just passes, and at four
// bytes a pixel one buffer stays within 1 GiB.
constexpr uint64_t kMaxImagePixels = uint64_t{1} << 28;

std::string size_text(uint64_t width, uint64_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// ===== PNG ===========================================================================
Result<Pixmap> decode_png(std::span<const uint8_t> file) {
  // Decodes in two steps: libpng fills rows of its own stride, which are then packed to width x
  // samples and given to samples_to_rgb. The reader is declared after the source, so it is
  // destroyed first.
  PngSource source{file};
  PngReader reader;
  KX_TRY(png_open(reader, source));

  const uint32_t width = png_get_image_width(reader.png, reader.info);
  const uint32_t height = png_get_image_height(reader.png, reader.info);
  KX_TRY(check_image_size(width, height));
  const size_t row_bytes = png_get_rowbytes(reader.png, reader.info);
  // Where size_t is narrow, the buffer size below could wrap and leave the row pointers outside
  // the buffer.
  if (row_bytes != 0 && height > SIZE_MAX / row_bytes) return Error::limit("PNG too large");

  uint32_t samples = 0;
  // The colour type is read after png_open, and a palette image still unexpanded at this point is
  // refused, since its samples would be indices rather than colours.
  switch (png_get_color_type(reader.png, reader.info)) {
    case PNG_COLOR_TYPE_GRAY: samples = 1; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: samples = 2; break;
    case PNG_COLOR_TYPE_RGB: samples = 3; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: samples = 4; break;
    default: return Error::codec("PNG palette not expanded");
  }
  // Each row is copied as width x samples bytes below, so a shorter row would make the copy run
  // into its neighbour and, on the last row, past the buffer.
  if (row_bytes < size_t{width} * samples) return Error::codec("PNG: unexpected row size");

  std::vector<uint8_t> decoded(row_bytes * height, 0);
  std::vector<png_bytep> rows(height);
  for (uint32_t r = 0; r < height; ++r) rows[r] = decoded.data() + size_t{r} * row_bytes;
  if (!png_read_rows(reader.png, rows.data())) return png_error_of(source);

  const size_t packed_row = size_t{width} * samples;
  std::vector<uint8_t> packed(packed_row * height);
  for (uint32_t r = 0; r < height; ++r) std::memcpy(packed.data() + r * packed_row, rows[r], packed_row);
  return samples_to_rgb(width, height, samples, packed);
}

// ===== JPEG ==========================================================================
Result<Pixmap> decode_jpeg(std::span<const uint8_t> file) {
  DctParams params;
  // 0 must mean no ink for the conversion below: Adobe-written files store
  // their CMYK inverted, so they are turned back here.
  params.keep_adobe_cmyk = false;
  KX_TRY_ASSIGN(CodecRaster raster, decode_dct(file, params));
  KX_TRY(check_image_size(raster.width, raster.height));
  // One or three components are handed on as they are; four are taken as CMYK and converted below,
  // and any other count is refused.
  if (raster.components == 1 || raster.components == 3) {
    return samples_to_rgb(raster.width, raster.height, raster.components, raster.pixels);
  }
  if (raster.components != 4) {
    return Error::codec("JPEG with " + std::to_string(raster.components) + " components");
  }
  const uint64_t pixels = uint64_t{raster.width} * raster.height;
  if (raster.pixels.size() < pixels * 4) return Error::codec("truncated image data");
  std::vector<uint8_t> rgb(pixels * 3);
  for (uint64_t i = 0; i < pixels; ++i) {
    const uint8_t* cmyk = raster.pixels.data() + i * 4;
    // Each colour is (255 - K) x (255 - ink) / 255. Multiplying by 32897 and shifting by 23 does
    // that division by 255, rounding down: K 55 and ink 155 give 200 x 100 = 20000, hence 78. The
    // largest product, 65025 x 32897, still fits in 32 bits.
    const uint32_t white = 255 - cmyk[3];
    for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = static_cast<uint8_t>((white * (255u - cmyk[c]) * 32897u) >> 23);
  }
  return samples_to_rgb(raster.width, raster.height, 3, rgb);
}

// ===== BMP ===========================================================================
uint32_t le32(std::span<const uint8_t> d, size_t at) {
  // The bytes are widened to unsigned before the shifts, since a byte promoted to int would reach
  // the sign bit at 24. The caller has to make sure that four bytes exist at the offset.
  return uint32_t{d[at]} | uint32_t{d[at + 1]} << 8 | uint32_t{d[at + 2]} << 16 | uint32_t{d[at + 3]} << 24;
}
uint16_t le16(std::span<const uint8_t> d, size_t at) { return static_cast<uint16_t>(d[at] | d[at + 1] << 8); }

Error truncated_bmp() { return Error::codec("truncated BMP"); }

// Reads the header in steps, with a length check ahead of each group of fields, then maps every
// pixel to RGBA and leaves the dropping or premultiplying of alpha to samples_to_rgb.
Result<Pixmap> decode_bmp(std::span<const uint8_t> d) {
  if (d.size() < 18) return truncated_bmp();
  const uint64_t pixel_offset = le32(d, 10);
  const uint32_t header_size = le32(d, 14);
  // A 12-byte header holds 16-bit sizes and has no compression field, and its palette entries take
  // three bytes instead of four.
  const bool core = header_size == 12;
  int64_t width = 0;
  int64_t height = 0;
  uint32_t bits = 0;
  uint32_t compression = 0;
  if (core) {
    if (d.size() < 22) return truncated_bmp();
    width = le16(d, 18);
    height = static_cast<int16_t>(le16(d, 20));
    if (d.size() < 26) return truncated_bmp();
    bits = le16(d, 24);
  } else {
    if (d.size() < 26) return truncated_bmp();
    width = static_cast<int32_t>(le32(d, 18));
    height = static_cast<int32_t>(le32(d, 22));
    if (d.size() < 30) return truncated_bmp();
    bits = le16(d, 28);
    if (d.size() < 34) return truncated_bmp();
    compression = le32(d, 30);
  }
  // A negative height means that the rows are stored from the top down. It is negated in 64 bits,
  // so even the smallest 32-bit value has a positive counterpart.
  const uint64_t rows = height < 0 ? static_cast<uint64_t>(-height) : static_cast<uint64_t>(height);
  if (width < 1 || rows == 0) return Error::codec("bad BMP size");
  if (width > UINT32_MAX || rows > UINT32_MAX) return Error::limit("image of " + size_text(width, rows) + " pixels");
  const auto w = static_cast<uint32_t>(width);
  const auto h = static_cast<uint32_t>(rows);
  KX_TRY(check_image_size(w, h));
  if (compression != 0 && compression != 3) return Error::unsupported("compressed BMP");

  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31)
  // / 32 x 4 gives 16 bytes.
  const uint64_t row_size = (uint64_t{w} * bits + 31) / 32 * 4;
  const uint64_t table = 14 + uint64_t{header_size};
  const uint64_t entry_size = core ? 3 : 4;
  // Where output row r starts in the file, or nothing when it does not fit entirely. Bottom-up
  // files are flipped here: with 3 rows, output row 0 is stored row 2. The remaining size is found
  // by subtraction after the start is checked, so it cannot wrap.
  auto row_start = [&](uint32_t r) -> std::optional<uint64_t> {
    const uint64_t start = pixel_offset + (height < 0 ? r : h - 1 - r) * row_size;
    if (start > d.size() || row_size > d.size() - start) return std::nullopt;
    return start;
  };
  // Every row is checked before the pixels are allocated, so that a few
  // bytes claiming a huge image cost nothing; the messages come in the
  // order a row-by-row read would give them.
  if (!row_start(0)) return Error::codec("truncated BMP pixel data");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
    return Error::unsupported("BMP with " + std::to_string(bits) + " bits per pixel");
  }
  // Rows 0 and h - 1 are the two ends of the pixel data, so when both fit, the rows between them
  // do too, and the row_start result can be used unchecked in the loop.
  if (!row_start(h - 1)) return Error::codec("truncated BMP pixel data");
  std::vector<uint8_t> rgba(uint64_t{w} * h * 4);
  bool any_alpha_byte = false;
  for (uint32_t r = 0; r < h; ++r) {
    const uint8_t* row = d.data() + *row_start(r);
    uint8_t* out = rgba.data() + uint64_t{r} * w * 4;
    for (uint32_t m = 0; m < w; ++m, out += 4) {
      switch (bits) {
        case 1:
        case 4:
        case 8: {
          // The leftmost pixel sits in the highest bits. With 4 bits, pixel 0 has shift 4 and
          // pixel 1 shift 0 in the same byte; with 8 bits the shift is 0 for each pixel.
          const uint64_t bit = uint64_t{m} * bits;
          const uint32_t shift = static_cast<uint32_t>((8 - (bit % 8) - bits) % 8);
          const uint32_t index = (row[bit / 8] >> shift) & ((1u << bits) - 1);
          const uint64_t entry = table + uint64_t{index} * entry_size;
          // An index whose entry would lie past the end of the file is drawn black instead of
          // failing the picture.
          if (entry + 3 <= d.size()) {
            out[0] = d[entry + 2];
            out[1] = d[entry + 1];
            out[2] = d[entry];
          } else {
            out[0] = out[1] = out[2] = 0;
          }
          out[3] = 255;
          break;
        }
        case 24:
          out[0] = row[m * 3 + 2];
          out[1] = row[m * 3 + 1];
          out[2] = row[m * 3];
          out[3] = 255;
          break;
        case 32:
          out[0] = row[m * 4 + 2];
          out[1] = row[m * 4 + 1];
          out[2] = row[m * 4];
          out[3] = row[m * 4 + 3];
          any_alpha_byte = any_alpha_byte || out[3] != 0;
          break;
        default: break;
      }
    }
  }
  // Files that leave the fourth byte at 0 throughout do not use it.
  if (bits == 32 && !any_alpha_byte) {
    // Taken as real alpha, those zeros would make the whole picture transparent.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  }
  return samples_to_rgb(w, h, 4, rgba);
}

bool starts_with(std::span<const uint8_t> d, std::initializer_list<uint8_t> prefix) {
  if (d.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), d.begin());
}

}  // namespace

// Also refuses a zero side. The area is computed in 64 bits, where the product of two 32-bit sides
// cannot wrap.
Status check_image_size(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0 || uint64_t{width} * height > kMaxImagePixels) {
    return Error::limit("image of " + size_text(width, height) + " pixels");
  }
  return ok_status();
}

Result<Pixmap> samples_to_rgb(uint32_t width, uint32_t height, uint32_t samples_per_pixel,
                              std::span<const uint8_t> samples) {
  const uint64_t pixels = uint64_t{width} * height;
  // The buffer length is divided instead of multiplying the pixel count. The sample count is
  // tested first, which also keeps a zero from reaching the division.
  if (samples_per_pixel < 1 || samples_per_pixel > 4 || samples.size() / samples_per_pixel < pixels) {
    return Error::codec("truncated image data");
  }
  const uint32_t k = samples_per_pixel;
  const bool has_alpha_sample = k == 2 || k == 4;
  bool alpha = false;
  // The scan stops at the first sample that is not opaque. If there is none, the alpha channel is
  // dropped and the result has three channels.
  for (uint64_t i = 0; has_alpha_sample && i < pixels && !alpha; ++i) alpha = samples[i * k + k - 1] != 255;
  const uint32_t channels = alpha ? 4 : 3;
  std::vector<uint8_t> out(pixels * channels);
  for (uint64_t i = 0; i < pixels; ++i) {
    const uint8_t* in = samples.data() + i * k;
    uint8_t* px = out.data() + i * channels;
    if (k <= 2) {
      px[0] = px[1] = px[2] = in[0];
    } else {
      px[0] = in[0];
      px[1] = in[1];
      px[2] = in[2];
    }
    if (alpha) {
      const uint32_t a = in[k - 1];
      // Premultiplies with rounding to nearest: a value of 2 under alpha 200 gives (400 + 127) /
      // 255 = 2, where plain division would give 1. Callers must therefore pass straight alpha.
      for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>((px[c] * a + 127) / 255);
      px[3] = static_cast<uint8_t>(a);
    }
  }
  auto pixmap = Pixmap::from_data(std::move(out), width, height, ColorKind::rgb(), alpha);
  if (!pixmap.ok()) return Error::codec("decoded image has the wrong size");
  return pixmap;
}

// Picks the decoder from the leading bytes alone. GIF and TIFF are recognised only so that the
// error can name them.
Result<Pixmap> decode_image(std::span<const uint8_t> file) {
  if (starts_with(file, {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A})) return decode_png(file);
  if (file.size() < 2) return Error::unsupported("unknown image format");
  if (starts_with(file, {0xFF, 0xD8})) return decode_jpeg(file);
  if (starts_with(file, {0x42, 0x4D})) return decode_bmp(file);
  if (file.size() < 4) return Error::unsupported("unknown image format");
  if (starts_with(file, {0x47, 0x49, 0x46, 0x38})) return Error::unsupported("GIF images are not supported");
  if (starts_with(file, {0x49, 0x49, 0x2A, 0x00}) || starts_with(file, {0x4D, 0x4D, 0x00, 0x2A})) {
    return Error::unsupported("TIFF images are not supported");
  }
  return Error::unsupported("unknown image format");
}

}  // namespace kx
