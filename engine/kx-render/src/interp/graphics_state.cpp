/*
 * Holds the colour side of the graphics state: the shared device colour spaces, the initial colour
 * of each space and the conversion of components to RGB bytes. update_rgb derives rgb from space
 * and components, so it has to run again after either changes. The remaining helpers answer
 * questions for the painting code, such as whether a colour space marks the page at all.
 */
#include "kx/render/graphics_state.h"

#include <algorithm>
#include <cmath>

namespace kx {

const ColorSpacePtr& device_gray_space() {
  static const ColorSpacePtr space = std::make_shared<const ColorSpace>(DeviceGraySpace{});
  return space;
}

const ColorSpacePtr& device_rgb_space() {
  static const ColorSpacePtr space = std::make_shared<const ColorSpace>(DeviceRgbSpace{});
  return space;
}

const ColorSpacePtr& device_cmyk_space() {
  static const ColorSpacePtr space = std::make_shared<const ColorSpace>(DeviceCmykSpace{});
  return space;
}

ColorState ColorState::black() {
  ColorState c;
  c.space = device_gray_space();
  c.components.push_back(0);
  return c;
}

void ColorState::update_rgb(bool naive_cmyk) {
  uint32_t packed = 0;
  // Missing and NaN components count as 0. Black is added to each ink and the sum capped at 1:
  // cyan 0.2 with black 0.5 gives red 0.3, green and blue 0.5.
  if (naive_cmyk && space && space->family() == ColorFamily::DeviceCMYK) {
    auto comp = [&](size_t i) {
      const float v = i < components.size() ? components[i] : 0.0f;
      return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    };
    const float k = comp(3);
    packed = pack_rgb8(1 - std::min(1.0f, comp(0) + k), 1 - std::min(1.0f, comp(1) + k),
                       1 - std::min(1.0f, comp(2) + k));
  } else if (space) {
    packed = ColorSpace::to_rgb8(space, components);
  }
  rgb = rgb_bytes(packed);
}

namespace {

// 0 moved into the range lo..hi (ordered); a bound that is not finite is ignored.
float zero_into(float lo, float hi) {
  if (lo > hi) std::swap(lo, hi);
  float v = 0;
  if (std::isfinite(lo)) v = std::max(v, lo);
  if (std::isfinite(hi)) v = std::min(v, hi);
  return v;
}

}  // namespace

FloatList initial_color(const ColorSpace& space) {
  switch (space.family()) {
    case ColorFamily::DeviceRGB:
    case ColorFamily::CalRGB: return {0, 0, 0};
    case ColorFamily::Lab: {
      const LabSpace& lab = *space.as<LabSpace>();
      return {0, zero_into(lab.amin, lab.amax), zero_into(lab.bmin, lab.bmax)};
    }
    case ColorFamily::DeviceCMYK: return {0, 0, 0, 1};
    // Tints start at full ink, unlike the additive spaces, which start at 0.
    case ColorFamily::Separation: return {1};
    case ColorFamily::DeviceN: {
      FloatList ones;
      ones.resize(space.as<DeviceNSpace>()->n, 1.0f);
      return ones;
    }
    case ColorFamily::Pattern: return {};
    default: return {0};
  }
}

GraphicsState::GraphicsState(const Matrix& ctm_in, const Rect& clip) : ctm(ctm_in), clip_bounds(clip) {}

bool paints_nothing(const ColorSpace& space) {
  if (const auto* sep = space.as<SeparationSpace>()) return sep->kind == SeparationKind::None;
  if (const auto* devn = space.as<DeviceNSpace>()) return devn->all_none;
  return false;
}

// Anything but 1 and 2, including values that are not integers, falls back to 0.
uint8_t cap_or_join(const Object& value) {
  const int64_t v = value.to_integer().value_or(0);
  return v == 1 || v == 2 ? static_cast<uint8_t>(v) : 0;
}

// Compares the final bytes, so equal colours from different spaces match. Patterns are ruled out
// because their rgb does not describe what they paint. Both spaces must be set.
bool GraphicsState::fill_matches_stroke() const {
  return fill.rgb == stroke.rgb && fill_alpha == stroke_alpha &&
         fill.space->family() != ColorFamily::Pattern && stroke.space->family() != ColorFamily::Pattern &&
         paints_nothing(*fill.space) == paints_nothing(*stroke.space);
}

}  // namespace kx
