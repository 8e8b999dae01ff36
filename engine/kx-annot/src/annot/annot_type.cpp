/*
 * Translates annotation subtypes between names and numeric codes, and supplies the dictionary
 * lookups that the annotation readers build on. One table serves both directions, with the
 * position of a name as its code. The lookups resolve references through the provider and return
 * copies, with an empty or null result for entries that are missing or of the wrong type.
 */
#include "kx/annot/annot_type.h"

#include <array>
#include <cmath>
#include <limits>

namespace kx {
namespace {

// The order is significant: each index is cast straight to an AnnotType code, so "Widget" at index
// 21 is code 21. The enumerators must follow the same order.
constexpr std::array<std::string_view, 28> kNames = {
    "Text",      "Link",      "FreeText",  "Line",   "Square",         "Circle",    "Polygon",
    "PolyLine",  "Highlight", "Underline", "Squiggly", "StrikeOut",    "Redact",    "Stamp",
    "Caret",     "Ink",       "Popup",     "FileAttachment", "Sound",  "Movie",     "RichMedia",
    "Widget",    "Screen",    "PrinterMark", "TrapNet", "Watermark",   "3D",        "Projection",
};

// A dictionary and its ancestors: the starting one and 31 parents.
constexpr int kMaxInheritance = 32;

}  // namespace

AnnotType AnnotType::from_code(int64_t code) {
  // Tested in 64 bits before the cast, so that neither a negative nor a huge code can become a
  // valid one. 27 is the last accepted value.
  if (code < 0 || code >= static_cast<int64_t>(kNames.size())) return Unknown;
  return static_cast<Code>(code);
}

AnnotType AnnotType::from_name(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<Code>(i);
  }
  return Unknown;
}

// A code outside the table gives an empty name, not a read past its end.
std::string_view AnnotType::name() const { return code < kNames.size() ? kNames[code] : std::string_view(); }

// set_open creates pop-ups only for the kinds listed here. Links, widgets and pop-ups themselves
// are among those that fall to the default.
bool is_markup(AnnotType type) {
  switch (type.code) {
    case AnnotType::Text: case AnnotType::FreeText: case AnnotType::Line: case AnnotType::Square:
    case AnnotType::Circle: case AnnotType::Polygon: case AnnotType::PolyLine: case AnnotType::Highlight:
    case AnnotType::Underline: case AnnotType::Squiggly: case AnnotType::StrikeOut: case AnnotType::Redact:
    case AnnotType::Stamp: case AnnotType::Caret: case AnnotType::Ink: case AnnotType::FileAttachment:
      return true;
    default:
      return false;
  }
}

AnnotType annot_subtype(const DocProvider& provider, const Dict& dict) {
  const Object subtype = provider.get_resolved(dict, "Subtype");
  const auto name = subtype.as_name();
  return name ? AnnotType::from_name(*name) : AnnotType::Unknown;
}

// The array is copied because value dies on return. Its items are not resolved, so the caller has
// to do that.
std::vector<Object> dict_array(const DocProvider& provider, const Dict& dict, std::string_view key) {
  const Object value = provider.get_resolved(dict, key);
  if (const Array* items = value.as_array()) return *items;
  return {};
}

std::vector<float> number_array(const DocProvider& provider, const Dict& dict, std::string_view key) {
  std::vector<float> out;
  const Object value = provider.get_resolved(dict, key);
  const Array* items = value.as_array();
  if (items == nullptr) return out;
  for (const Object& item : *items) {
    Result<Object> resolved = provider.resolve(item);
    if (!resolved.ok()) continue;
    const std::optional<double> n = resolved->as_number();
    // NaN fails this comparison and is left out with everything a float can't hold. Items left out
    // shorten the result, which is why callers check its size.
    if (n && std::fabs(*n) <= std::numeric_limits<float>::max()) out.push_back(static_cast<float>(*n));
  }
  return out;
}

// Returns the nearest usable value, starting with the dictionary itself. A null or unresolvable
// entry doesn't end the search; it goes on to the parent.
Object inherited_entry(const DocProvider& provider, const Dict& dict, std::string_view key) {
  // Each parent is held as its resolved object, not copied: form queries
  // read several inherited keys of every widget.
  Object held;
  const Dict* current = &dict;
  // The limit also ends the walk when /Parent links form a loop.
  for (int examined = 0; current != nullptr && examined < kMaxInheritance; ++examined) {
    // Each key looked up once: the lookups are most of a query's time.
    if (const Object* found = current->get(key)) {
      Result<Object> value = provider.resolve(*found);
      if (value.ok() && !value->is_null()) return std::move(value).value();
    }
    const Object* link = current->get("Parent");
    if (link == nullptr) break;
    Result<Object> parent = provider.resolve(*link);
    // link points into the dictionary that held may own, so the parent is fully resolved before
    // held is replaced. A parent that isn't a dictionary makes current null and ends the loop.
    held = parent.ok() ? std::move(parent).value() : Object::null();
    current = held.dict_like();
  }
  return Object::null();
}

}  // namespace kx
