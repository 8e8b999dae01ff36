// How a device shape is painted: with which paint, in CMYK terms inside
// groups that blend in DeviceCMYK, with the inks it lays down under the
// overprint simulation, and, for B/B* whose stroke must not show the fill
// through, inside a knockout group.
#include <algorithm>

#include "kx/float_to_int.h"
#include "kx/render/render_interpreter.h"

namespace kx {

namespace {

uint8_t component_byte(float v) { return unit_to_byte(std::clamp(v, 0.0f, 1.0f)); }

float component(const ColorState& c, size_t i) { return i < c.components.size() ? c.components[i] : 0.0f; }

// The colour in DeviceCMYK terms: gray as black ink, CMYK as it is, any
// other colour as the complement of its RGB.
std::array<uint8_t, 4> cmyk_bytes(const ColorState& c) {
  switch (c.space->family()) {
    case ColorFamily::DeviceGray: return {0, 0, 0, component_byte(1.0f - component(c, 0))};
    case ColorFamily::DeviceCMYK:
      return {component_byte(component(c, 0)), component_byte(component(c, 1)), component_byte(component(c, 2)),
              component_byte(component(c, 3))};
    default:
      return {static_cast<uint8_t>(255 - c.rgb[0]), static_cast<uint8_t>(255 - c.rgb[1]),
              static_cast<uint8_t>(255 - c.rgb[2]), 0};
  }
}

bool paints_plainly(const ColorState& c) {
  return c.space->family() != ColorFamily::Pattern && !paints_nothing(*c.space);
}

}  // namespace

void RenderInterpreter::fill_shape(DeviceShape shape, bool stroke, float alpha,
                                   std::shared_ptr<const ImagePaint> mask_paint) {
  const ColorState& colour = stroke ? state_.stroke : state_.fill;
  pending_ = PendingPaint{};
  if (colour.space->family() == ColorFamily::Pattern) {
    stroked_ = stroked_ || stroke;
    if (!colour.pattern) return;
    // The replay and the tile rendering run content that may change the
    // colour state: they work on a copy.
    const ColorState pattern_colour = colour;
    if (!mask_paint && replay_tiling_pattern(shape, alpha, pattern_colour)) return;
    pending_.stroke = stroke;
    fill_with_pattern(std::move(shape), alpha, pattern_colour, std::move(mask_paint));
    return;
  }
  std::optional<Paint> paint = paint_of(colour);
  if (!paint) return;
  pending_.stroke = stroke;
  stroked_ = stroked_ || stroke;
  if (cmyk_recording_) pending_.cmyk = cmyk_bytes(colour);
  if (overprint_simulation_) pending_.separations = separations(stroke);
  record_fill(std::move(shape), std::move(*paint), alpha, std::move(mask_paint));
}

bool RenderInterpreter::fill_and_stroke_interact() const {
  return (state_.stroke_alpha < 1.0f || state_.blend_mode != BlendMode::Normal) && paints_plainly(state_.fill) &&
         paints_plainly(state_.stroke);
}

void RenderInterpreter::fill_and_stroke_group(std::optional<DeviceShape> fill, std::optional<DeviceShape> stroke) {
  if (!fill || !stroke) {
    if (fill) fill_shape(std::move(*fill), false, state_.fill_alpha);
    if (stroke) fill_shape(std::move(*stroke), true, state_.stroke_alpha);
    return;
  }
  if (stopped_) return;
  const IRect clip = state_.clip_bounds.is_empty() ? IRect::zero() : state_.clip_bounds.round_out();
  const IRect both = IRect::unite(device_shape_bounds(*fill), device_shape_bounds(*stroke));
  const IRect bounds = IRect::intersect(IRect::intersect(both, device_rect_), clip);
  // Begin, two fills and end must fit under the item limit together.
  if (bounds.is_empty() || items_.size() >= kMaxItems - 3) return;

  auto group = std::make_shared<GroupRecord>();
  group->bounds = bounds;
  group->blend_mode = state_.blend_mode;
  group->soft_mask = std::move(state_.soft_mask);
  group->needs_layer = true;
  group->knockout = true;
  const BlendMode blend_mode = state_.blend_mode;
  const std::shared_ptr<const SoftMask> soft_mask = group->soft_mask;
  state_.soft_mask = nullptr;
  state_.blend_mode = BlendMode::Normal;
  record_begin_group(std::move(group));
  fill_shape(std::move(*fill), false, state_.fill_alpha);
  fill_shape(std::move(*stroke), true, state_.stroke_alpha);
  record_end_group();
  state_.blend_mode = blend_mode;
  state_.soft_mask = soft_mask;
}

std::shared_ptr<const Separations> RenderInterpreter::separations(bool stroke) const {
  const ColorState& colour = stroke ? state_.stroke : state_.fill;
  const bool overprint = stroke ? state_.stroke_overprint : state_.fill_overprint;
  const ColorFamily family = colour.space->family();
  if (family == ColorFamily::Separation || family == ColorFamily::DeviceN) {
    // Inks from the colorant registry; a colour without a map paints as
    // plain RGB.
    if (!colour.colorants) return nullptr;
    auto seps = std::make_shared<Separations>();
    seps->paints_all = !overprint;
    const auto& components = colour.colorants->components;
    for (size_t i = 0; i < components.size(); ++i) {
      if (!components[i].painted) continue;
      seps->tints.emplace_back(components[i].channel, component_byte(component(colour, i)));
    }
    seps->spots = colour.colorants->spots;
    return seps;
  }
  if (family != ColorFamily::DeviceCMYK) return nullptr;
  auto seps = std::make_shared<Separations>();
  seps->paints_all = !overprint;
  for (uint8_t channel = 0; channel < 4; ++channel) {
    const uint8_t tint = component_byte(component(colour, channel));
    // With OPM 1 a zero component leaves the ink under it.
    if (tint == 0 && overprint && state_.overprint_mode) continue;
    seps->tints.emplace_back(channel, tint);
  }
  return seps;
}

}  // namespace kx
