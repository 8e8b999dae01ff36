// Stencils under redaction stay stencils: 1-bit rows written with the
// sample their /Decode paints with, covered samples set to the other one,
// so that nothing is painted there whatever colour fills the stencil.
#include <cstring>

#include "kx/render/image_rows.h"
#include "kx/render/load_image.h"
#include "pixel_redaction.h"

namespace kx::pixel_redaction {
namespace {

uint64_t row_bytes(Grid grid) { return (uint64_t{grid.width} + 7) / 8; }

// Bits [x0, x1) of a packed row set to `one`.
void set_bit_run(uint8_t* row, uint32_t x0, uint32_t x1, bool one) {
  const auto put = [&](uint32_t byte, uint8_t mask) { row[byte] = one ? row[byte] | mask : row[byte] & ~mask; };
  while (x0 < x1 && (x0 & 7) != 0) {
    put(x0 >> 3, static_cast<uint8_t>(0x80 >> (x0 & 7)));
    ++x0;
  }
  const uint32_t whole = (x1 - x0) >> 3;
  if (whole != 0) {
    std::memset(row + (x0 >> 3), one ? 0xFF : 0x00, whole);
    x0 += whole << 3;
  }
  while (x0 < x1) {
    put(x0 >> 3, static_cast<uint8_t>(0x80 >> (x0 & 7)));
    ++x0;
  }
}

}  // namespace

bool stencil_inverted(const Document& doc, const Dict& dict, std::initializer_list<std::string_view> keys) {
  const std::optional<std::vector<float>> decode = read_number_array(doc, dict, keys);
  return decode && decode->size() >= 2 && (*decode)[0] > (*decode)[1];
}

std::vector<uint8_t> stencil_bits(std::span<const uint8_t> coverage, Grid grid, bool inverted) {
  const uint64_t stride = row_bytes(grid);
  std::vector<uint8_t> bits(stride * grid.height, 0);
  // The sample written where the stencil paints: 0 under the default Decode.
  const uint8_t paint = inverted ? 1 : 0;
  for (uint64_t y = 0; y < grid.height; ++y) {
    const uint8_t* in = coverage.data() + y * grid.width;
    uint8_t* out = bits.data() + y * stride;
    for (uint32_t x = 0; x < grid.width; ++x) {
      const uint8_t sample = in[x] >= 128 ? paint : static_cast<uint8_t>(paint ^ 1);
      out[x >> 3] |= static_cast<uint8_t>(sample << (7 - (x & 7)));
    }
  }
  return bits;
}

void blank_stencil_bits(std::vector<uint8_t>& bits, const PixelRedaction& job, const Matrix& ctm, Grid grid,
                        bool inverted) {
  const uint64_t stride = row_bytes(grid);
  uint8_t* data = bits.data();
  // Unpainted: sample 1 under the default Decode, 0 under [1 0].
  const bool unpainted = !inverted;
  for_covered_runs(job.areas, ctm, grid,
                   [&](uint32_t y, uint32_t x0, uint32_t x1) { set_bit_run(data + y * stride, x0, x1, unpainted); });
}

Dict stencil_dict(const Dict& source, Grid grid) {
  Dict dict = redacted_dict(source, grid);
  dict.remove("ColorSpace");
  dict.remove("CS");
  dict.set("ImageMask", Object::from_bool(true));
  dict.set("BitsPerComponent", Object::from_int(1));
  return dict;
}

std::optional<NewStream> redact_stencil_image(const PixelRedaction& job, const Document& doc, const Stream& image,
                                              const Matrix& ctm, const ColorSpaceLookup& lookup) {
  Result<std::optional<LoadedImage>> loaded =
      load_image(doc, image, std::nullopt, lookup, doc.limits(), kFullSize, kFullSize);
  if (!loaded.ok() || !*loaded || !(*loaded)->image || !(*loaded)->stencil) return std::nullopt;
  const DecodedImage& decoded = *(*loaded)->image;
  const Grid grid{decoded.width(), decoded.height()};
  // The same reading of /Decode as the renderer's.
  const bool inverted = stencil_inverted(doc, image.dict, {"Decode", "D"});
  std::vector<uint8_t> bits;
  if (decoded.kind() == ImageKind::MaskBits) {
    // Decoded bits are 1 where the stencil paints.
    bits.assign(decoded.data(), decoded.data() + decoded.byte_size());
    if (!inverted) {
      for (uint8_t& b : bits) b = static_cast<uint8_t>(~b);
    }
  } else if (decoded.kind() == ImageKind::Mask) {
    bits = stencil_bits(std::span<const uint8_t>(decoded.data(), decoded.byte_size()), grid, inverted);
  } else {
    return std::nullopt;
  }
  blank_stencil_bits(bits, job, ctm, grid, inverted);
  return NewStream{stencil_dict(image.dict, grid), std::move(bits)};
}

}  // namespace kx::pixel_redaction
