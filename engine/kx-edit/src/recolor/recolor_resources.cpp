// Resources walked for what they paint: forms, images, shadings, patterns
// and Type 3 fonts get gray copies stored as new objects, and a copy of the
// resources points at them. Shared originals stay for their other users.
#include <utility>

#include "kx/edit/page_content.h"
#include "kx/edit/recolor.h"
#include "run_entries_p.h"

namespace kx {
namespace {

Object name_object(std::string_view name) { return Object::from_name(Name::intern(name)); }

std::optional<int64_t> resolved_integer(const Document& doc, const Dict& dict, std::string_view key) {
  Result<Object> value = doc.get_resolved(dict, key);
  return value.ok() ? value->to_integer() : std::nullopt;
}

// An uncoloured pattern space, [/Pattern base], with DeviceGray as its
// base: the content's components are converted to one gray to match.
std::optional<Object> gray_pattern_space(const RecolorContext& run, const Dict& resources, const Object& entry) {
  const ColorSpaceLookup lookup = [&](std::string_view name) {
    return colour_space_from_resources(run.doc, resources, name);
  };
  Result<ColorSpace> space = ColorSpace::parse(run.doc, entry, lookup, 0);
  if (!space.ok()) return std::nullopt;
  const PatternSpace* pattern = space->as<PatternSpace>();
  if (!pattern || !pattern->base) return std::nullopt;
  return Object::from_array(Array{name_object("Pattern"), name_object("DeviceGray")});
}

// The category's dictionary with each entry that converts replaced; none
// when the resources hold no such dictionary.
std::optional<Dict> convert_category(const Document& doc, const Dict& resources, std::string_view category,
                                     const std::function<std::optional<Object>(const Object&)>& convert) {
  const std::optional<Dict> entries = doc.get_dict(resources, category);
  if (!entries) return std::nullopt;
  Dict out = Dict::with_capacity(entries->size());
  for (const DictEntry& e : *entries) {
    std::optional<Object> value = convert(e.value);
    out.insert_name(e.key, value ? std::move(*value) : e.value);
  }
  return out;
}

}  // namespace

Dict recolor_resources(RecolorContext& run, const Dict& resources, uint32_t depth) {
  Dict out = resources;
  const bool nested_too_deep = depth > kMaxRecolorDepth;
  const auto xobject = [&](const Object& entry) -> std::optional<Object> {
    if (nested_too_deep) return std::nullopt;
    return convert_entry(run, entry, resources, [&](const Object& x) { return recolor_xobject(run, resources, depth, x); });
  };
  const auto shading = [&](const Object& entry) { return recolor_shading_value(run, entry, resources); };
  const auto pattern = [&](const Object& entry) -> std::optional<Object> {
    if (nested_too_deep) return std::nullopt;
    return convert_entry(run, entry, resources, [&](const Object& p) { return recolor_pattern(run, resources, depth, p); });
  };
  if (std::optional<Dict> d = convert_category(run.doc, resources, "XObject", xobject)) {
    out.set("XObject", Object::from_dict(std::move(*d)));
  }
  if (std::optional<Dict> d = convert_category(run.doc, resources, "Shading", shading)) {
    out.set("Shading", Object::from_dict(std::move(*d)));
  }
  if (std::optional<Dict> d = convert_category(run.doc, resources, "Pattern", pattern)) {
    out.set("Pattern", Object::from_dict(std::move(*d)));
  }
  // Only Type 3 fonts paint with content of their own; when there are none
  // the Font entry stays as stored.
  bool fonts_changed = false;
  const auto font = [&](const Object& entry) -> std::optional<Object> {
    if (nested_too_deep) return std::nullopt;
    std::optional<Object> gray =
        convert_entry(run, entry, resources, [&](const Object& f) { return recolor_type3_font(run, resources, depth, f); });
    fonts_changed |= gray.has_value();
    return gray;
  };
  std::optional<Dict> fonts = convert_category(run.doc, resources, "Font", font);
  if (fonts && fonts_changed) out.set("Font", Object::from_dict(std::move(*fonts)));
  // Only when a space changes: other colour spaces are named as they were.
  bool spaces_changed = false;
  const auto space = [&](const Object& entry) {
    std::optional<Object> gray = gray_pattern_space(run, resources, entry);
    spaces_changed |= gray.has_value();
    return gray;
  };
  std::optional<Dict> spaces = convert_category(run.doc, resources, "ColorSpace", space);
  if (spaces && spaces_changed) out.set("ColorSpace", Object::from_dict(std::move(*spaces)));
  return out;
}

std::optional<Object> recolor_xobject(RecolorContext& run, const Dict& resources, uint32_t depth,
                                      const Object& object) {
  const Stream* stream = object.as_stream();
  if (!stream) return std::nullopt;
  Result<Object> subtype = run.doc.get_resolved(stream->dict, "Subtype");
  if (!subtype.ok()) return std::nullopt;
  if (subtype->is_name("Form")) return recolor_form(run, *stream, resources, depth + 1);
  if (subtype->is_name("Image")) return recolor_image(run.doc, *stream);
  return std::nullopt;
}

std::optional<Object> recolor_form(RecolorContext& run, const Stream& form, const Dict& resources, uint32_t depth) {
  Result<std::vector<uint8_t>> data = run.doc.stream_data(form);
  if (!data.ok()) return std::nullopt;
  const std::optional<Dict> own = run.doc.get_dict(form.dict, "Resources");
  const Dict& used = own ? *own : resources;
  Result<std::string> content = recolor_content(run, *data, used);
  if (!content.ok()) return std::nullopt;

  Dict copy = form.dict;
  copy.set("Resources", Object::from_dict(recolor_resources(run, used, depth)));
  if (std::optional<Dict> group = run.doc.get_dict(copy, "Group"); group && group->get("CS")) {
    group->set("CS", name_object("DeviceGray"));
    copy.set("Group", Object::from_dict(std::move(*group)));
  }
  // The new data are plain content: no filter of the old data applies.
  copy.remove("DecodeParms");
  copy.remove("Filter");
  return deflated_stream(std::move(copy), as_bytes(std::string_view(*content)));
}

std::optional<Object> recolor_pattern(RecolorContext& run, const Dict& resources, uint32_t depth,
                                      const Object& object) {
  const Dict* dict = object.dict_like();
  if (!dict) return std::nullopt;
  const std::optional<int64_t> type = resolved_integer(run.doc, *dict, "PatternType");
  if (type == 1) {
    const Stream* tiling = object.as_stream();
    return tiling ? recolor_form(run, *tiling, resources, depth + 1) : std::nullopt;
  }
  if (type == 2) {
    const Object* shading = dict->get("Shading");
    if (!shading) return std::nullopt;
    std::optional<Object> gray = recolor_shading_value(run, *shading, resources);
    if (!gray) return std::nullopt;
    Dict copy = *dict;
    copy.set("Shading", std::move(*gray));
    return Object::from_dict(std::move(copy));
  }
  return std::nullopt;
}

}  // namespace kx
