// The colour operators: spaces selected by cs and CS (cached per page
// build), device colours, and sc/scn components converted to a packed RGB.
#include "kx/core/document.h"
#include "kx/text/operands.h"
#include "kx/text/text_interpreter.h"

namespace kx::text {

namespace {

// Operands that are not numbers, or do not fit a finite float, are dropped rather than read as 0,
// so later ones move up: 0.1 /P 0.3 gives two components, 0.1 and 0.3.
std::vector<float> gather_components(std::span<const Object> operands) {
  std::vector<float> out;
  out.reserve(operands.size());
  for (const Object& op : operands) {
    if (op.is_int()) {
      out.push_back(number_or_zero(op));
    } else if (const auto r = op.as_real()) {
      const auto f = static_cast<float>(*r);
      if (std::isfinite(*r) && std::isfinite(f)) out.push_back(f);
    }
  }
  return out;
}

}  // namespace

TextColorSpacePtr TextInterpreter::resolve_color_space(const Object& operand) {
  static const Dict kNoResources;
  const Dict& resources = resources_ ? *resources_ : kNoResources;
  if (const auto name = operand.as_name()) {
    // Built-in names are tested before the resources, so a resource entry called DeviceRGB is not
    // consulted. The Cal names are treated as their device counterparts.
    if (*name == "G" || *name == "DeviceGray" || *name == "CalGray") return TextColorSpace::gray();
    if (*name == "RGB" || *name == "DeviceRGB" || *name == "CalRGB") return TextColorSpace::rgb();
    if (*name == "CMYK" || *name == "DeviceCMYK") return TextColorSpace::cmyk();
    if (*name == "Pattern") return TextColorSpace::bare_pattern();
    if (const std::optional<Object> entry = resource_entry("ColorSpace", *name)) {
      const auto parse = [&] {
        // A space that fails to parse becomes gray, and that result is cached like any other.
        return TextColorSpace::parse(*doc_, *entry, resources, 0).value_or(TextColorSpace::gray());
      };
      if (const auto ref = entry->as_ref()) {
        if (const auto it = color_space_cache_.find(*ref); it != color_space_cache_.end()) return it->second;
        TextColorSpacePtr space = parse();
        // A full cache is emptied whole. Spaces already handed out live on through their own
        // pointers.
        if (color_space_cache_.size() >= kMaxColorSpaceEntries) color_space_cache_.clear();
        color_space_cache_.emplace(*ref, space);
        return space;
      }
      // A space written directly into the resources is parsed once per
      // entry, not at every cs; the cache holds the entry, so its payload
      // (the key) cannot be reused while cached.
      const void* payload = entry->payload_id();
      if (!payload) return parse();
      // The key is the raw bytes of the payload's address followed by the resource name.
      std::string key(reinterpret_cast<const char*>(&payload), sizeof(payload));
      key.append(*name);
      if (const auto it = inline_space_cache_.find(key); it != inline_space_cache_.end()) return it->second.second;
      TextColorSpacePtr space = parse();
      if (inline_space_cache_.size() >= kMaxColorSpaceEntries) inline_space_cache_.clear();
      inline_space_cache_.emplace(std::move(key), std::make_pair(*entry, space));
      return space;
    }
  }
  return TextColorSpace::parse(*doc_, operand, resources, 0).value_or(TextColorSpace::gray());
}

void TextInterpreter::set_device_color(bool stroke, const TextColorSpacePtr& space,
                                       std::span<const Object> operands) {
  TextColorState& slot = stroke ? gstate_.stroke : gstate_.fill;
  const std::vector<float> c = gather_components(operands);
  // Space and colour change together here, whereas set_color() keeps the space and reads its
  // operands by it.
  slot.space = space;
  slot.rgb = pack_rgb(space->to_rgb(c));
}

void TextInterpreter::set_color(bool stroke, std::span<const Object> operands) {
  TextColorState& slot = stroke ? gstate_.stroke : gstate_.fill;
  const std::vector<float> c = gather_components(operands);
  if (const auto* pattern = std::get_if<TextColorSpace::Pattern>(&slot.space->kind())) {
    if (operands.empty()) {
      slot.rgb = 0;
    } else if (operands.back().is_name() && pattern->underlying && !c.empty()) {
      slot.rgb = pack_rgb(pattern->underlying->to_rgb(c, 1));
    } else {
      slot.rgb = 0;
    }
    return;
  }
  // Without a usable component the previous colour stays.
  if (!c.empty()) slot.rgb = pack_rgb(slot.space->to_rgb(c));
}

}  // namespace kx::text
