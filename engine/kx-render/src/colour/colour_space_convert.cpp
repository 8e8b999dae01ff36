// A colour in a parsed space to RGB. Never fails: unusable input maps to
// defined colours.
#include <cmath>

#include "kx/float_to_int.h"
#include "kx/render/colour_space.h"

namespace kx {
namespace {

float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN gives 0
// NaN gives lo. Unlike std::clamp this stays defined when lo > hi, as a Lab range may have it:
// with lo = 10 and hi = -10, v = 0 gives 10.
float clamp_to(float v, float lo, float hi) { return v > lo ? (v < hi ? v : hi) : lo; }

constexpr Rgb kBlack{0, 0, 0};

// Lab (D50 white) to sRGB.
Rgb lab_to_rgb(const LabSpace& s, float l, float a, float b) {
  l = clamp_to(l, 0, 100);
  a = clamp_to(a, s.amin, s.amax);
  b = clamp_to(b, s.bmin, s.bmax);
  // For l = 100 and a = b = 0 all three are 1, so x, y, z become the white point 0.9642, 1, 0.8249
  // and the matrix gives white.
  const float fy = (l + 16) / 116, fx = fy + a / 500, fz = fy - b / 200;
  // The cube and the straight line meet at the threshold, both near 0.008856, so there is no step.
  // At l = 0, t is 0.13793103 and the result is 0.
  auto finv = [](float t) { return t > 0.20689656f ? t * t * t : (t - 0.13793103f) * 0.12841856f; };
  const float x = 0.9642f * finv(fx), y = finv(fy), z = 0.8249f * finv(fz);
  return {srgb_encode(3.133856f * x - 1.616867f * y - 0.490615f * z),
          srgb_encode(-0.978768f * x + 1.916142f * y + 0.033454f * z),
          srgb_encode(0.071945f * x - 0.228991f * y + 1.405243f * z)};
}

Rgb indexed_to_rgb(const IndexedSpace& s, float c0) {
  // Rounding and clamping happen in double, which holds 4294967295 exactly, so the cast below
  // stays in range. An index of 2.5 picks entry 3, a negative one entry 0.
  double i = std::isfinite(c0) ? round_half_away(static_cast<double>(c0)) : 0.0;
  i = std::clamp(i, 0.0, 4294967295.0);
  const size_t entry = std::min<size_t>(static_cast<size_t>(i), s.hival);
  // The palette may be shorter than hival promises. With 30 bytes, entry 9 ends at byte 29 and is
  // read, while entry 10 would need byte 32 and gives black.
  if (entry * 3 + 2 >= s.palette.size()) return kBlack;
  const uint8_t* p = s.palette.data() + entry * 3;
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

}  // namespace

// Looks through Pattern bases as to_rgb does, with the same limit on their number. A Separation of
// kind All answers false because to_rgb computes it directly, without its tint transform.
bool ColorSpace::converts_through_function() const {
  const ColorSpace* space = this;
  for (uint32_t d = 0; space && d <= kMaxColorSpaceDepth; ++d) {
    if (const auto* s = space->as<SeparationSpace>()) return s->kind != SeparationKind::All;
    if (space->as<DeviceNSpace>()) return true;
    const PatternSpace* p = space->as<PatternSpace>();
    space = p ? p->base.get() : nullptr;
  }
  return false;
}

// Depth counts both unwrapped Pattern bases and steps into an alternate space, so a long or
// circular chain ends in black instead of recursing without end.
Rgb ColorSpace::to_rgb(std::span<const float> components, uint32_t depth, uint64_t* operations) const {
  if (depth > kMaxColorSpaceDepth) return kBlack;
  uint32_t d = depth + 1;
  const ColorSpace* space = this;
  while (const PatternSpace* p = space->as<PatternSpace>()) {
    if (!p->base) return kBlack;
    space = p->base.get();
    // From depth 0 this admits kMaxColorSpaceDepth unwrappings; one more gives black.
    if (++d >= kMaxColorSpaceDepth + 2) return kBlack;
  }
  // Missing and non-finite components read as 0, so a short list is never read past its end;
  // surplus components are ignored.
  auto c = [&](size_t i) {
    const float v = i < components.size() ? components[i] : 0.0f;
    return std::isfinite(v) ? v : 0.0f;
  };

  switch (space->family()) {
    case ColorFamily::DeviceGray: {
      const float g = clamp01(c(0));
      return {g, g, g};
    }
    case ColorFamily::DeviceRGB: return {clamp01(c(0)), clamp01(c(1)), clamp01(c(2))};
    case ColorFamily::DeviceCMYK: return cmyk_to_rgb(c(0), c(1), c(2), c(3));
    case ColorFamily::CalGray: {
      const float gamma = space->as<CalGraySpace>()->gamma;
      // Clamping first keeps a negative base away from std::pow, which would give NaN for a
      // fractional gamma.
      float x = clamp01(c(0));
      if (gamma != 1) x = std::pow(x, gamma);
      const float g = srgb_encode(x);
      return {g, g, g};
    }
    case ColorFamily::CalRGB:
      return space->as<CalRgbSpace>()->transform->to_rgb(clamp01(c(0)), clamp01(c(1)), clamp01(c(2)));
    case ColorFamily::Lab: return lab_to_rgb(*space->as<LabSpace>(), c(0), c(1), c(2));
    case ColorFamily::Indexed: return indexed_to_rgb(*space->as<IndexedSpace>(), c(0));
    case ColorFamily::Separation: {
      const SeparationSpace& s = *space->as<SeparationSpace>();
      // The tint is an amount of ink, so it is inverted: 1 gives black, 0 gives white.
      if (s.kind == SeparationKind::All) {
        const float g = 1 - clamp01(c(0));
        return {g, g, g};
      }
      const float tint = c(0);
      FloatList out;
      s.tint_transform->eval(std::span<const float>(&tint, 1), out, 0, operations);
      return s.alternate->to_rgb(out, d, operations);
    }
    case ColorFamily::DeviceN: {
      const DeviceNSpace& s = *space->as<DeviceNSpace>();
      FloatList inputs;
      // The transform gets exactly s.n inputs, padded with zeros or cut to fit.
      for (uint32_t i = 0; i < s.n; ++i) inputs.push_back(c(i));
      FloatList out;
      s.tint_transform->eval(inputs, out, 0, operations);
      return s.alternate->to_rgb(out, d, operations);
    }
    // Pattern spaces were replaced by their bases above, so this case only completes the switch.
    case ColorFamily::Pattern: break;
  }
  return kBlack;
}

// `space` must not be null. Red lands in the low byte and the top byte stays 0: pure red packs to
// 0x0000FF.
uint32_t ColorSpace::to_rgb8(const ColorSpacePtr& space, FloatList components) {
  return pack_rgb8(space->to_rgb(components, 0));
}

}  // namespace kx
