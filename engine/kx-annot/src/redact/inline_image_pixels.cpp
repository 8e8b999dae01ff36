// Inline images under redaction: the dictionary as written (keys and colour
// space and filter names possibly abbreviated) spelled out as an image
// XObject's, a named colour space taken from the resources, and the
// stream run through the same pixel redaction as image XObjects.
#include "kx/core/content_parser.h"
#include "kx/core/filters.h"
#include "pixel_redaction.h"

namespace kx {
namespace {

struct KeyName {
  std::string_view abbreviation;
  std::string_view full;
};

constexpr KeyName kInlineKeys[] = {
    {"BPC", "BitsPerComponent"},
    {"CS", "ColorSpace"},
    {"D", "Decode"},
    {"DP", "DecodeParms"},
    {"F", "Filter"},
    {"H", "Height"},
    {"IM", "ImageMask"},
    {"I", "Interpolate"},
    {"W", "Width"},
    {"L", "Length"},
};

std::string_view full_key(std::string_view key) {
  for (const KeyName& k : kInlineKeys) {
    if (k.abbreviation == key) return k.full;
  }
  return key;
}

Object name_object(std::string_view name) { return Object::from_name(Name::intern(name)); }

// Filter names in full, alone or in an array.
Object full_filters(const Object& value) {
  if (const std::optional<std::string_view> name = value.as_name()) {
    return name_object(expand_filter_abbreviation(*name));
  }
  if (const Array* items = value.as_array()) {
    Array out;
    out.reserve(items->size());
    for (const Object& item : *items) out.push_back(full_filters(item));
    return Object::from_array(std::move(out));
  }
  return value;
}

// A colour space in full: a name, or an array's family and an Indexed
// space's base (other names in an array, colorants say, are left alone).
Object full_colour_space(const Object& value) {
  if (const std::optional<std::string_view> name = value.as_name()) {
    return name_object(expand_colorspace_abbreviation(*name));
  }
  const Array* items = value.as_array();
  if (!items || items->empty() || !(*items)[0].is_name()) return value;
  Array out = *items;
  out[0] = full_colour_space(out[0]);
  if (out[0].is_name("Indexed") && out.size() > 1 && out[1].is_name()) out[1] = full_colour_space(out[1]);
  return Object::from_array(std::move(out));
}

bool device_space_name(std::string_view name) {
  return name == "DeviceGray" || name == "DeviceRGB" || name == "DeviceCMYK" || name == "Pattern";
}

// The inline image as an image XObject's stream: full keys, full names,
// and a colour space named in the resources put in place.
Stream inline_image_stream(const DocProvider& provider, const InlineImage& image, const Dict& resources) {
  Dict dict;
  dict.set("Type", name_object("XObject"));
  dict.set("Subtype", name_object("Image"));
  for (const DictEntry& entry : image.dict) {
    const std::string_view key = full_key(entry.key.view());
    if (key == "Length") continue;
    Object value = entry.value;
    if (key == "ColorSpace") {
      value = full_colour_space(value);
      if (const std::optional<std::string_view> name = value.as_name(); name && !device_space_name(*name)) {
        if (const std::optional<Dict> spaces = provider.get_dict(resources, "ColorSpace")) {
          if (const Object* named = spaces->get(*name)) value = *named;
        }
      }
    } else if (key == "Filter") {
      value = full_filters(value);
    }
    dict.set(key, std::move(value));
  }
  return Stream{std::move(dict), SharedBytes::copy_of(image.data)};
}

}  // namespace

Result<ImageRedaction> redact_inline_image_pixels(const PixelRedaction& job, const InlineImage& image,
                                                  const Dict& resources, const Matrix& ctm) {
  const Stream stream = inline_image_stream(job.provider, image, resources);
  // Names inside a colour space array (an Indexed base, say) are looked up
  // as the renderer looks them up for this content.
  const ColorSpaceLookup lookup = [&](std::string_view name) -> std::optional<Object> {
    const std::optional<Dict> spaces = job.provider.get_dict(resources, "ColorSpace");
    if (!spaces) return std::nullopt;
    const Object* entry = spaces->get(name);
    if (!entry) return std::nullopt;
    return *entry;
  };
  return pixel_redaction::redact_stream_pixels(job, stream, ctm, lookup);
}

}  // namespace kx
