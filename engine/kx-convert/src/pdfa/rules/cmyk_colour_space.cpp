#include "cmyk_colour_space_p.h"

#include "kx/core/content_parser.h"

namespace kx::conversion::detail {
namespace {

// Indexed over Separation over ... is not valid, but a file may try; a
// few levels cover every real space.
constexpr int kMaxSpaceNesting = 4;

std::optional<Object> resolved(const Document* doc, const Object& obj) {
  if (!obj.is_ref()) return obj;
  if (!doc) return std::nullopt;
  Result<Object> value = doc->resolve(obj);
  if (!value.ok()) return std::nullopt;
  return std::move(value).value();
}

// Abbreviations (inline images write /CMYK and /I) are accepted everywhere:
// a reader either paints them in CMYK or fails, so answering true costs
// nothing but an ICC space.
std::string_view family_of(const Object& name) {
  const std::optional<std::string_view> text = name.as_name();
  return text ? expand_colorspace_abbreviation(*text) : std::string_view();
}

bool space_is_cmyk(const Document* doc, const Object& space, int nesting) {
  if (nesting > kMaxSpaceNesting) return false;
  const std::optional<Object> value = resolved(doc, space);
  if (!value) return false;
  if (value->is_name()) return family_of(*value) == "DeviceCMYK";
  const Array* items = value->as_array();
  if (!items || items->empty()) return false;
  const std::optional<Object> head = resolved(doc, (*items)[0]);
  if (!head) return false;
  const std::string_view family = family_of(*head);
  if (family == "DeviceCMYK") return true;
  // [/Indexed base hival lookup]; [/Separation name alternate tint] and
  // [/DeviceN names alternate tint ...].
  size_t inner = 0;
  if (family == "Indexed") {
    inner = 1;
  } else if (family == "Separation" || family == "DeviceN") {
    inner = 2;
  } else {
    return false;
  }
  return items->size() > inner && space_is_cmyk(doc, (*items)[inner], nesting + 1);
}

}  // namespace

bool colour_space_is_cmyk(const Document* doc, const Object& space) { return space_is_cmyk(doc, space, 0); }

bool colour_space_entry_is_cmyk(const Document& doc, const Object& entry) {
  const std::optional<Object> value = resolved(&doc, entry);
  if (!value) return false;
  if (const Dict* map = value->dict_like()) {
    for (const DictEntry& named : *map) {
      if (colour_space_is_cmyk(&doc, named.value)) return true;
    }
    return false;
  }
  return colour_space_is_cmyk(&doc, *value);
}

}  // namespace kx::conversion::detail
