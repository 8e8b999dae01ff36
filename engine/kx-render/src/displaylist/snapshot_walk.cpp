#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "kx/render/page_snapshot.h"

namespace kx {

bool SnapshotWalk::skipped_key(std::string_view key) {
  // Keys whose targets lead away from the page: the page tree, other pages,
  // actions and destinations, structure back pointers, metadata.
  static constexpr std::array<std::string_view, 23> kSkipped = {
      "A",     "B",     "P",     "V",      "AA",     "Pg",       "IRT",       "OPI",          "Sig",
      "Dest",  "Kids",  "Prev",  "Next",   "Last",   "Popup",    "Thumb",     "First",        "Parent",
      "Annots", "Metadata", "PieceInfo", "StructParent", "StructParents"};
  return std::find(kSkipped.begin(), kSkipped.end(), key) != kSkipped.end();
}

void SnapshotWalk::collect_references(const Object& value, uint32_t depth, std::vector<ObjRef>& out) {
  if (depth > kMaxDepth) return;
  if (const std::optional<ObjRef> ref = value.as_ref()) {
    out.push_back(*ref);
  } else if (const Array* items = value.as_array()) {
    for (const Object& item : *items) collect_references(item, depth + 1, out);
  } else if (const Dict* dict = value.dict_like()) {
    for (const DictEntry& e : *dict) {
      if (!skipped_key(e.key.view())) collect_references(e.value, depth + 1, out);
    }
  }
}

void SnapshotWalk::visit_value(const Object& value, uint32_t depth, Context context) {
  if (depth > kMaxDepth) return;
  switch (value.kind()) {
    case ObjKind::Array:
      // Array elements are values of their own (a colour space's stream,
      // a form's parts), never name maps.
      for (const Object& item : *value.as_array()) visit_value(item, depth + 1);
      break;
    case ObjKind::Ref: {
      const ObjRef ref = *value.as_ref();
      // Numbers the source never loads read as null; the copy stores null for them.
      if (ref.num == 0 || ref.num >= source_.limits().count_limit) break;
      if (seen_.insert(ref).second) pending_.emplace_back(ref, context);
      break;
    }
    case ObjKind::Dict:
      visit_dict(*value.as_dict(), depth + 1, context);
      break;
    case ObjKind::Stream:
      // A stream's dictionary is a PDF dictionary, whatever holds it.
      visit_dict(value.as_stream()->dict, depth + 1);
      break;
    default:
      break;
  }
}

void SnapshotWalk::visit_dict(const Dict& dict, uint32_t depth, Context context) {
  for (const DictEntry& entry : dict) {
    const std::string_view key = entry.key.view();
    switch (context) {
      case Context::Resources:
        visit_value(entry.value, depth, Context::Names);
        break;
      case Context::Names:
        visit_value(entry.value, depth);
        break;
      case Context::Appearances:
        // /N, /R and /D: a stream, or a dictionary of appearance states.
        visit_value(entry.value, depth, Context::Names);
        break;
      case Context::Plain:
        if (skipped_key(key)) break;
        if (key == "Resources") {
          visit_value(entry.value, depth, Context::Resources);
        } else if (key == "CharProcs") {
          visit_value(entry.value, depth, Context::Names);
        } else if (key == "AP") {
          visit_value(entry.value, depth, Context::Appearances);
        } else {
          visit_value(entry.value, depth);
        }
        break;
    }
  }
}

Status SnapshotWalk::copy_pending() {
  while (!pending_.empty()) {
    const auto [ref, context] = pending_.back();
    pending_.pop_back();
    if (copied_.size() >= kMaxObjects) {
      return Error::limit("page references more than " + std::to_string(kMaxObjects) + " objects");
    }
    Result<Object> loaded = source_.object(ref.num);
    // Damage reads as null, as it does for a page drawn from the file; bytes
    // out of reach (the file changed on disk) or a limit fail the copy, so
    // that the page is not drawn without what they hold.
    if (!loaded && loaded.error().ends_reading()) return loaded.error();
    Object object = loaded ? std::move(*loaded) : Object::null();
    if (const Dict* dict = object.as_dict(); dict && dict->get_type() == "Font") {
      fonts_.push_back(ref);
    } else if (const Stream* stream = object.as_stream()) {
      const std::optional<std::string_view> subtype = stream->dict.get_name("Subtype");
      if (subtype == "Image") images_[ref] = source_.edit_stamp(ref.num, ref.gen);
    }
    visit_value(object, 0, context);
    copied_.emplace_back(ref, std::move(object));
  }
  return ok_status();
}

}  // namespace kx
