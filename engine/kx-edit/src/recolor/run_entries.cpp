#include "run_entries_p.h"

#include <utility>

namespace kx {

namespace {

// Forms, tiling patterns and Type 3 fonts without Resources of their own
// are converted under the resources that hold them.
bool takes_holding_resources(const Document& doc, const Object& object) {
  if (object.is_dict()) {
    const Dict& font = *object.as_dict();
    const Object* subtype = font.get("Subtype");
    return subtype && subtype->is_name("Type3") && !doc.get_dict(font, "Resources");
  }
  const Stream* stream = object.as_stream();
  if (!stream || doc.get_dict(stream->dict, "Resources")) return false;
  const Object* subtype = stream->dict.get("Subtype");
  if (subtype && subtype->is_name("Form")) return true;
  const Object* pattern_type = stream->dict.get("PatternType");
  return pattern_type && pattern_type->to_integer() == 1;
}

}  // namespace

std::optional<Object> convert_entry(RecolorContext& run, const Object& entry, const Dict& resources,
                                    const ObjectConversion& convert) {
  const std::optional<ObjRef> ref = entry.as_ref();
  if (!ref) return convert(entry);
  Result<Object> object = run.doc.object(ref->num);
  if (!object.ok()) return std::nullopt;
  std::pair<ObjRef, std::string> key{*ref, std::string()};
  if (takes_holding_resources(run.doc, *object)) {
    std::optional<std::string> text = resources_key(resources);
    if (!text) return std::nullopt;
    key.second = std::move(*text);
  }
  if (const std::optional<std::optional<ObjRef>> done = run.converted->find(key)) {
    return *done ? std::optional<Object>(Object::from_ref(**done)) : std::nullopt;
  }
  if (run.is_in_progress(*ref)) return std::nullopt;
  run.in_progress.push_back(*ref);
  std::optional<Object> copy = convert(*object);
  run.in_progress.pop_back();
  if (!copy) {
    // What gives no copy (an image already gray, data that do not decode)
    // is not tried again while it stays as it is.
    run.converted->keep(std::move(key), std::nullopt);
    return std::nullopt;
  }
  Result<ObjRef> stored = run.doc.add_object(std::move(*copy));
  if (!stored.ok()) return std::nullopt;
  run.converted->keep(std::move(key), *stored);
  return Object::from_ref(*stored);
}

}  // namespace kx
