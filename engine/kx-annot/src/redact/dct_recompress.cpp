// A redacted image that came as JPEG stored as JPEG again, unless Flate
// would store the samples in fewer bytes: deflated as plain samples, a
// photograph takes several times the bytes its JPEG did. The blocks under
// the areas are recoded and the others copied; a file that cannot be
// recoded so is encoded afresh at the quality its own quantization tables
// show, in its own components.
#include <algorithm>
#include <array>

#include "kx/writer/jpeg_pixmap.h"
#include "kx/writer/zlib_compress.h"
#include "pixel_redaction.h"

namespace kx::pixel_redaction {
namespace {

// The luminance table libjpeg scales by quality (any order: only its sum
// is compared).
constexpr std::array<uint16_t, 64> kStandardLuminance = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24,  40,  57,
    69, 56, 14, 17, 22,  29,  51,  87,  80, 62, 18, 22, 37,  56,  68,  109, 103, 77, 24, 35, 55,  64,
    81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

uint32_t be16(Bytes data, size_t at) { return uint32_t{data[at]} << 8 | data[at + 1]; }

// Rows a band of the deflate estimate holds, and one band in how many.
constexpr uint32_t kBandRows = 16;
constexpr uint32_t kBandEvery = 8;

// What deflating the samples at the fast level gives, from every eighth
// band of rows on a large image: deflating all of a photograph only to
// learn that its JPEG is smaller would be most of a redaction's time.
size_t deflate_estimate(const std::vector<uint8_t>& samples, Grid grid, size_t components) {
  if (grid.height <= kBandRows * kBandEvery * 2) return zlib_compress(samples, 1).size();
  const size_t row = size_t{grid.width} * components;
  size_t sampled_rows = 0;
  size_t bytes = 0;
  for (uint32_t y = 0; y + kBandRows <= grid.height; y += kBandRows * kBandEvery) {
    bytes += zlib_compress(Bytes(samples.data() + y * row, kBandRows * row), 1).size();
    sampled_rows += kBandRows;
  }
  return bytes * grid.height / sampled_rows;
}

}  // namespace

std::optional<int> jpeg_quality_estimate(Bytes jpeg) {
  size_t pos = 2;
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return std::nullopt;
  while (pos + 4 <= jpeg.size()) {
    if (jpeg[pos] != 0xFF) return std::nullopt;
    const uint8_t marker = jpeg[pos + 1];
    if (marker == 0xFF) {
      ++pos;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // scan data: no table came first
    const size_t length = be16(jpeg, pos + 2);
    if (length < 2 || pos + 2 + length > jpeg.size()) return std::nullopt;
    if (marker == 0xDB) {
      size_t at = pos + 4;
      const size_t end = pos + 2 + length;
      while (at < end) {
        const bool wide = (jpeg[at] >> 4) != 0;
        const uint8_t id = jpeg[at] & 15;
        const size_t bytes = wide ? 128 : 64;
        if (at + 1 + bytes > end) return std::nullopt;
        if (id == 0) {
          uint64_t sum = 0;
          for (size_t i = 0; i < 64; ++i) sum += wide ? be16(jpeg, at + 1 + 2 * i) : jpeg[at + 1 + i];
          uint64_t standard = 0;
          for (const uint16_t v : kStandardLuminance) standard += v;
          // libjpeg's scale in per cent: 5000 / q below 50, 200 - 2 q above.
          const double scale = 100.0 * static_cast<double>(sum) / static_cast<double>(standard);
          const double quality = scale <= 100 ? (200 - scale) / 2 : 5000 / scale;
          return std::clamp(static_cast<int>(quality + 0.5), 1, 100);
        }
        at += 1 + bytes;
      }
    }
    pos += 2 + length;
  }
  return std::nullopt;
}

bool dct_recodable(const Document& doc, const Stream& image) {
  // A /ColorTransform of the filter may read the file's coding otherwise
  // than its markers do: such files are coded afresh.
  const Object parms = resolved_entry(doc, image.dict, "DecodeParms");
  const Dict* parms_dict = parms.as_dict();
  if (const Array* items = parms.as_array(); items && !items->empty()) parms_dict = items->back().as_dict();
  return !(parms_dict && parms_dict->get("ColorTransform"));
}

void store_as_dct(Bytes original, Grid grid, size_t components, std::optional<std::vector<uint8_t>> recoded,
                  NewStream& out) {
  if (components != 1 && components != 3 && components != 4) return;
  if (!recoded) {
    const std::optional<int> quality = jpeg_quality_estimate(original);
    if (!quality) return;
    Pixmap pixmap;
    pixmap.width = grid.width;
    pixmap.height = grid.height;
    pixmap.channels = static_cast<uint8_t>(components);
    pixmap.stride = size_t{grid.width} * components;
    pixmap.kind = components == 1 ? ColorKind::gray() : components == 3 ? ColorKind::rgb() : ColorKind::cmyk();
    pixmap.data = std::move(out.data);
    Result<std::vector<uint8_t>> jpeg = encode_pixmap_jpeg(pixmap, *quality);
    out.data = std::move(pixmap.data);
    if (!jpeg.ok()) return;
    recoded = std::move(*jpeg);
  }
  // The fast level stands for what the save's deflate would give.
  if (deflate_estimate(out.data, grid, components) <= recoded->size()) return;
  out.data = std::move(*recoded);
  out.dict.set("Filter", Object::from_name(Name::intern("DCTDecode")));
  out.encoded = true;
}

}  // namespace kx::pixel_redaction
