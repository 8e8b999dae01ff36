/*
 * Holds the arithmetic that turns colours and image samples gray, and the lookups that find a
 * named colour space for the recolouring code. Colours go through gray_level and then round_gray
 * before they are written as numbers, while images go straight to bytes in gray_samples.
 */
#include <algorithm>
#include <cmath>

#include "kx/edit/recolor.h"

namespace kx {

bool RecolorContext::is_in_progress(ObjRef ref) const {
  return std::find(in_progress.begin(), in_progress.end(), ref) != in_progress.end();
}

// Clamped to 0..1 whatever the components are; pure red gives 0.299.
float gray_level(const Rgb& rgb) {
  const float gray = (0.299f * rgb.r + 0.587f * rgb.g) + 0.114f * rgb.b;
  if (!(gray > 0)) return 0;  // NaN included
  return gray > 1 ? 1.0f : gray;
}

double round_gray(float gray) {
  // std::round takes halves away from zero.
  return std::round(static_cast<double>(gray) * 10000.0) / 10000.0;
}

// Rows are packed without the stride's padding. With alpha, a sample of 100 at alpha 155 becomes
// 100 + (255 - 155) = 200.
std::vector<uint8_t> gray_samples(const Pixmap& pixmap) {
  const uint32_t channels = pixmap.channels;
  std::vector<uint8_t> out;
  if (channels == 0) return out;
  out.reserve(static_cast<size_t>(pixmap.width) * pixmap.height);
  for (uint32_t y = 0; y < pixmap.height; ++y) {
    const uint8_t* row = pixmap.data.data() + y * pixmap.stride;
    for (uint32_t x = 0; x < pixmap.width; ++x) {
      const uint8_t* p = row + static_cast<size_t>(x) * channels;
      uint32_t value = channels > 2 ? (77u * p[0] + 150u * p[1] + 29u * p[2] + 128u) >> 8 : p[0];
      // Premultiplied colour over white: the uncovered part adds white.
      if (pixmap.alpha) value += 255u - p[channels - 1];
      out.push_back(static_cast<uint8_t>(std::min(value, 255u)));
    }
  }
  return out;
}

// None when the resources have no /ColorSpace dictionary or it lacks the name. The entry is
// returned as stored, not parsed.
std::optional<Object> colour_space_from_resources(const Document& doc, const Dict& resources,
                                                  std::string_view name) {
  const std::optional<Dict> spaces = doc.get_dict(resources, "ColorSpace");
  if (!spaces) return std::nullopt;
  const Object* value = spaces->get(name);
  if (!value) return std::nullopt;
  return *value;
}

std::optional<Object> no_named_colour_spaces(std::string_view) { return std::nullopt; }

}  // namespace kx
