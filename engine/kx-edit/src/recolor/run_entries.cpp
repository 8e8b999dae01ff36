#include "run_entries_p.h"

#include <utility>

namespace kx {

std::optional<Object> convert_entry(RecolorContext& run, const Object& entry, const ObjectConversion& convert) {
  const std::optional<ObjRef> ref = entry.as_ref();
  if (!ref) return convert(entry);
  if (const auto done = run.converted.find(*ref); done != run.converted.end()) {
    return Object::from_ref(done->second);
  }
  if (run.is_in_progress(*ref)) return std::nullopt;
  Result<Object> object = run.doc.object(ref->num);
  if (!object.ok()) return std::nullopt;
  run.in_progress.push_back(*ref);
  std::optional<Object> copy = convert(*object);
  run.in_progress.pop_back();
  if (!copy) return std::nullopt;
  Result<ObjRef> stored = run.doc.add_object(std::move(*copy));
  if (!stored.ok()) return std::nullopt;
  run.converted.emplace(*ref, *stored);
  return Object::from_ref(*stored);
}

}  // namespace kx
