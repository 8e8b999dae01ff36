// The colorant registry of the overprint simulation: the ink channels of
// Separation and DeviceN colours. Process inks are channels 0 to 3; every
// other colorant a recording meets gets the next channel from 4, with the
// table of its colours by tint, built from the first space that names it.
#include <algorithm>
#include <vector>

#include "kx/core/document.h"
#include "kx/render/colour_convert.h"
#include "kx/render/render_interpreter.h"

namespace kx {

namespace {

// The colorant names of a Separation or DeviceN array, resolved item by
// item; none when the array is not of that form.
std::optional<std::vector<std::string>> colorant_names(const Document& doc, const Object& space_array) {
  const Array* items = space_array.as_array();
  if (!items || items->empty()) return std::nullopt;
  Result<Object> family = doc.resolve((*items)[0]);
  if (!family || !family->is_name()) return std::nullopt;
  if (items->size() < 2) return std::nullopt;
  Result<Object> second = doc.resolve((*items)[1]);
  if (!second) return std::nullopt;
  std::vector<std::string> names;
  if (family->is_name("Separation")) {
    if (!second->is_name()) return std::nullopt;
    names.emplace_back(*second->as_name());
  } else if (family->is_name("DeviceN")) {
    const Array* list = second->as_array();
    if (!list) return std::nullopt;
    for (const Object& item : *list) {
      Result<Object> name = doc.resolve(item);
      if (!name || !name->is_name()) return std::nullopt;
      names.emplace_back(*name->as_name());
    }
  } else {
    return std::nullopt;
  }
  return names;
}

std::optional<uint8_t> process_channel(std::string_view name) {
  if (name == "Cyan") return 0;
  if (name == "Magenta") return 1;
  if (name == "Yellow") return 2;
  if (name == "Black") return 3;
  return std::nullopt;
}

// The colours of colorant `index` of `space` alone, at tints 0 to 255, its
// tint transform run within `operations`.
std::shared_ptr<const SpotTable> spot_table(const ColorSpace& space, size_t index, uint64_t* operations) {
  auto table = std::make_shared<SpotTable>();
  std::vector<float> components(space.component_count(), 0.0f);
  for (uint32_t t = 0; t < 256; ++t) {
    components[index] = static_cast<float>(t) / 255.0f;
    table->rgb[t] = rgb_bytes(pack_rgb8(space.to_rgb(components, 0, operations)));
  }
  return table;
}

}  // namespace

ColorantMapPtr RenderInterpreter::colorant_map(const Object& operand, const ColorSpacePtr& space) {
  if (!space) return nullptr;
  const ColorFamily family = space->family();
  if (family != ColorFamily::Separation && family != ColorFamily::DeviceN) return nullptr;
  if (const auto it = colorant_memo_.find(space.get()); it != colorant_memo_.end()) return it->second.second;
  ColorantMapPtr map = build_colorant_map(operand, *space);
  // Inline spaces are parsed anew at every cs: the bound keeps them from
  // growing the memo without end.
  if (colorant_memo_.size() < kMaxColorantMemo) colorant_memo_[space.get()] = {space, map};
  return map;
}

ColorantMapPtr RenderInterpreter::build_colorant_map(const Object& operand, const ColorSpace& space) {
  Result<Object> value = doc_->resolve(operand);
  if (!value) return nullptr;
  if (const std::optional<std::string_view> name = value->as_name()) {
    const std::optional<Object> entry = lookup_resource("ColorSpace", *name);
    if (!entry) return nullptr;
    value = doc_->resolve(*entry);
    if (!value) return nullptr;
  }
  const std::optional<std::vector<std::string>> names = colorant_names(*doc_, *value);
  if (!names || names->size() != space.component_count()) return nullptr;

  auto map = std::make_shared<ColorantMap>();
  for (size_t i = 0; i < names->size(); ++i) {
    const std::string& name = (*names)[i];
    if (name == "All") return nullptr;
    if (name == "None") {
      map->components.push_back({false, 0});
      continue;
    }
    if (const std::optional<uint8_t> channel = process_channel(name)) {
      map->components.push_back({true, *channel});
      continue;
    }
    // A spot colorant: its registered channel, or the next one.
    auto found = std::find_if(spot_colorants_.begin(), spot_colorants_.end(),
                              [&](const SpotColorant& spot) { return spot.name == name; });
    if (found == spot_colorants_.end()) {
      if (spot_colorants_.size() >= kMaxSpotColorants) return nullptr;
      spot_colorants_.push_back({name, spot_table(space, i, &calculator_left_)});
      found = spot_colorants_.end() - 1;
    }
    const auto channel = static_cast<uint8_t>(4 + (found - spot_colorants_.begin()));
    const bool listed = std::any_of(map->spots.begin(), map->spots.end(),
                                    [&](const auto& spot) { return spot.first == channel; });
    if (!listed) map->spots.emplace_back(channel, found->table);
    map->components.push_back({true, channel});
  }
  return map;
}

}  // namespace kx
