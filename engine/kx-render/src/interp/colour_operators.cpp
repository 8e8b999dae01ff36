/*
 * Turns the colour operators of a content stream into the stroke or fill ColorState that later
 * painting reads. colour_operator chooses the side by the case of the operator's first letter and
 * passes the operands to one of three setters. set_colour_space and set_device_colour replace the
 * whole state, while set_colour_components works inside the space already in force. Colour space
 * operands go through resolve_color_space, which tries the device names, then the resources and
 * the cache, then a full parse. An operand that gives no space, or too few numbers for a device
 * colour, leaves the old colour in force.
 */
#include "kx/core/document.h"
#include "kx/render/content_values.h"
#include "kx/render/render_interpreter.h"

namespace kx {

namespace {

const ColorSpacePtr& pattern_space_without_base() {
  static const ColorSpacePtr space = std::make_shared<const ColorSpace>(PatternSpace{});
  return space;
}

// The spaces a name selects without resources; null for other names.
ColorSpacePtr named_device_space(std::string_view name) {
  if (name == "G" || name == "DeviceGray") return device_gray_space();
  if (name == "RGB" || name == "DeviceRGB") return device_rgb_space();
  if (name == "CMYK" || name == "DeviceCMYK") return device_cmyk_space();
  if (name == "Pattern") return pattern_space_without_base();
  return nullptr;
}

FloatList to_float_list(std::span<const float> values) {
  FloatList out;
  for (float v : values) out.push_back(v);
  return out;
}

}  // namespace

// The lookup holds its own Object for the innermost resource frame, so a later push or pop on
// resources_ does not change what it searches. Outer frames are not consulted.
ColorSpaceLookup RenderInterpreter::color_space_lookup() const {
  const Object frame = resources_.empty() ? Object::null() : resources_.back();
  return [doc = doc_, frame](std::string_view name) -> std::optional<Object> {
    const Dict* resources = frame.dict_like();
    if (!resources) return std::nullopt;
    const std::optional<Dict> spaces = doc->get_dict(*resources, "ColorSpace");
    if (!spaces) return std::nullopt;
    const Object* entry = spaces->get(name);
    if (!entry) return std::nullopt;
    return *entry;
  };
}

ColorSpacePtr RenderInterpreter::resolve_color_space(const Object& operand) {
  Object source = operand;
  bool from_resources = false;
  if (auto name = operand.as_name()) {
    if (ColorSpacePtr device = named_device_space(*name)) return device;
    std::optional<Object> entry = lookup_resource("ColorSpace", *name);
    if (!entry) return nullptr;
    source = std::move(*entry);
    from_resources = true;
  }
  // Only objects of the document are cached: an inline array in the content
  // is parsed each time, so that content cannot grow the cache without end.
  std::optional<RenderCaches::ColorSpaceKey> key;
  if (auto ref = source.as_ref()) {
    // The added one keeps the first field above zero, so a reference key cannot equal a payload
    // key, whose first field is 0. Object 12 generation 0 gives 12 * 65536 + 0 + 1 = 786433.
    key = RenderCaches::ColorSpaceKey{((uint64_t{ref->num} << 16) | ref->gen) + 1, nullptr};
  } else if (from_resources && (source.is_array() || source.dict_like())) {
    key = RenderCaches::ColorSpaceKey{0, source.payload_id()};
  }
  if (key) {
    if (ColorSpacePtr cached = caches_->find_color_space(*key)) return cached;
  }
  Result<ColorSpace> parsed = ColorSpace::parse(*doc_, source, color_space_lookup(), 0);
  // A failed parse is not cached, so the same operand is parsed again at its next use.
  if (!parsed) return nullptr;
  ColorSpacePtr space = std::make_shared<const ColorSpace>(std::move(*parsed));
  if (key) caches_->insert_color_space(*key, source, space);
  return space;
}

void RenderInterpreter::colour_operator(std::string_view op, std::span<const Object> operands) {
  if (uncoloured_) return;
  // Reads the first letter unchecked, so op must not be empty. RG sets the stroke colour, rg the
  // fill colour.
  const bool stroke = op[0] >= 'A' && op[0] <= 'Z';
  switch (op.size()) {
    case 1:
      if (op[0] == 'G' || op[0] == 'g') set_device_colour(stroke, device_gray_space(), 1, operands);
      if (op[0] == 'K' || op[0] == 'k') set_device_colour(stroke, device_cmyk_space(), 4, operands);
      return;
    case 2:
      // The second letter tells the two-letter operators apart: cs ends in s, rg in g, and sc
      // falls through to the components.
      if (op[1] == 'S' || op[1] == 's') {
        if (!operands.empty()) set_colour_space(stroke, operands[0]);
      } else if (op[1] == 'G' || op[1] == 'g') {
        set_device_colour(stroke, device_rgb_space(), 3, operands);
      } else {
        set_colour_components(stroke, operands);
      }
      return;
    default: set_colour_components(stroke, operands); return;
  }
}

void RenderInterpreter::set_colour_space(bool stroke, const Object& operand) {
  ColorSpacePtr space = resolve_color_space(operand);
  if (!space) return;
  ColorState colour;
  colour.components = initial_color(*space);
  // Must come before the next line, which moves space away and leaves it null.
  if (overprint_simulation_) colour.colorants = colorant_map(operand, space);
  colour.space = std::move(space);
  colour.update_rgb(naive_cmyk_);
  (stroke ? state_.stroke : state_.fill) = std::move(colour);
}

void RenderInterpreter::set_colour_components(bool stroke, std::span<const Object> operands) {
  ColorState& colour = stroke ? state_.stroke : state_.fill;
  const std::vector<float> numbers = operand_numbers(operands);
  if (const auto* pattern = colour.space->as<PatternSpace>()) {
    colour.pattern.reset();
    if (!operands.empty() && operands.back().is_name()) {
      // A name that is not found leaves pattern empty, and fill_shape then paints nothing.
      colour.pattern = lookup_resource("Pattern", *operands.back().as_name());
    }
    // The numbers beside a pattern name are a tint in the base space; without a base they are
    // stored but do not change rgb.
    if (pattern->base && !numbers.empty()) {
      colour.rgb = rgb_bytes(pack_rgb8(pattern->base->to_rgb(numbers)));
    }
    colour.components = to_float_list(numbers);
    return;
  }
  if (numbers.empty()) return;
  const size_t n = colour.space->component_count();
  // Surplus numbers are cut from the end: four numbers in an RGB space keep the first three. Fewer
  // than n are stored as they are.
  colour.components = to_float_list(std::span<const float>(numbers).first(std::min(n, numbers.size())));
  colour.update_rgb(naive_cmyk_);
}

void RenderInterpreter::set_device_colour(bool stroke, const ColorSpacePtr& space, size_t n,
                                          std::span<const Object> operands) {
  const std::vector<float> numbers = operand_numbers(operands);
  if (numbers.size() < n) return;
  ColorState colour;
  colour.space = space;
  // Here surplus numbers are cut from the front: 9 1 0 0 rg uses 1 0 0, the operands nearest the
  // operator.
  colour.components = to_float_list(std::span<const float>(numbers).last(n));
  colour.update_rgb(naive_cmyk_);
  (stroke ? state_.stroke : state_.fill) = std::move(colour);
}

}  // namespace kx
