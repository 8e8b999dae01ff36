/*
 * Replaces the appearance streams of annotations with converted copies and stores changed
 * annotations back into the document. converted_appearances works on one annotation: it walks the
 * AP entries, hands their streams and states to converted_stream, and returns a new AP dictionary
 * only if some reference changed. rewrite_page_annotations goes through a page's annotations and
 * lets a callback decide on each dictionary. An empty optional means keep what is there, while an
 * error that is passed on ends the work at once.
 */
#include "annotation_appearances.h"

#include <algorithm>
#include <string>
#include <utility>

#include "kx/core/document.h"
#include "kx/edit/page_content.h"
#include "kx/edit/page_rewrite.h"

namespace kx {
namespace {

// The new reference for a stored appearance, or none to keep it.
Result<std::optional<ObjRef>> converted_stream(const Document& doc, const Object& stored,
                                               const Dict& page_resources, const AppearanceConverter& convert,
                                               KeptObjectCopies& done) {
  const std::optional<ObjRef> ref = stored.as_ref();
  if (!ref) return std::optional<ObjRef>();
  Result<Object> object = doc.object(ref->num);
  if (!object.ok() || !object->as_stream()) return std::optional<ObjRef>();
  std::optional<std::string> inherited = inherited_resources_key(doc, object->as_stream()->dict, page_resources);
  if (!inherited) return std::optional<ObjRef>();
  auto key = std::make_pair(*ref, std::move(*inherited));
  if (std::optional<std::optional<ObjRef>> kept = done.find(key)) return *kept;
  std::optional<Object> copy = convert(*object->as_stream());
  if (!copy) {
    // A refusal is kept as well, so a stream shared by many annotations is put to `convert` once.
    // A failed add_object returns earlier and keeps nothing.
    done.keep(std::move(key), std::nullopt);
    return std::optional<ObjRef>();
  }
  KX_TRY_ASSIGN(const ObjRef added, doc.add_object(std::move(*copy)));
  done.keep(std::move(key), added);
  return std::optional<ObjRef>(added);
}

}  // namespace

Result<std::optional<Dict>> converted_appearances(const Document& doc, const Dict& annotation,
                                                  const Dict& page_resources, const AppearanceConverter& convert,
                                                  KeptObjectCopies& done) {
  const Object* ap_entry = annotation.get("AP");
  if (ap_entry == nullptr) return std::optional<Dict>();
  Result<Object> ap = doc.resolve(*ap_entry);
  if (!ap.ok() || !ap->as_dict()) return std::optional<Dict>();
  Dict result = ap->as_dict()->clone();
  bool changed = false;
  for (const DictEntry& entry : *ap->as_dict()) {
    Result<Object> value = doc.resolve(entry.value);
    if (!value.ok()) continue;
    if (value->as_stream()) {
      // Takes the unresolved entry.value, because converted_stream needs the reference as its key
      // and to tell a referenced stream from a direct one.
      KX_TRY_ASSIGN(const std::optional<ObjRef> added, converted_stream(doc, entry.value, page_resources, convert, done));
      if (!added) continue;
      result.set(entry.key.view(), Object::from_ref(*added));
      changed = true;
    } else if (const Dict* states = value->as_dict()) {
      Dict new_states = states->clone();
      bool states_changed = false;
      for (const DictEntry& state : *states) {
        KX_TRY_ASSIGN(const std::optional<ObjRef> added, converted_stream(doc, state.value, page_resources, convert, done));
        if (!added) continue;
        new_states.set(state.key.view(), Object::from_ref(*added));
        states_changed = true;
      }
      if (!states_changed) continue;
      // Written directly into the AP copy even where the states were a referenced dictionary, so
      // other users of that dictionary see no change.
      result.set(entry.key.view(), Object::from_dict(std::move(new_states)));
      changed = true;
    }
  }
  if (!changed) return std::optional<Dict>();
  return std::optional<Dict>(std::move(result));
}

Status rewrite_page_annotations(const Document& doc, uint64_t index, const Page& page,
                                const AnnotationRewrite& rewrite) {
  const size_t count = std::min(page.annots.size(), kMaxRewrittenAnnotations);
  // Copies the whole list, past the limit too, so that a new /Annots loses no annotation; changes
  // go in at the same index.
  Array annots(page.annots.begin(), page.annots.end());
  bool direct_changed = false;
  for (size_t i = 0; i < count; ++i) {
    const std::optional<ObjRef> ref = page.annots[i].as_ref();
    if (!ref) {
      const Dict* direct = page.annots[i].as_dict();
      if (!direct) continue;
      KX_TRY_ASSIGN(std::optional<Dict> changed, rewrite(direct->clone()));
      if (!changed) continue;
      annots[i] = Object::from_dict(std::move(*changed));
      direct_changed = true;
      continue;
    }
    Result<std::optional<Dict>> dict = doc.object_dict(ref->num);
    if (!dict.ok() || !dict->has_value()) continue;
    KX_TRY_ASSIGN(std::optional<Dict> changed, rewrite(std::move(**dict)));
    // Stored at once under the same number and generation, so references to the annotation still
    // lead to it. If a later annotation fails, those already stored remain.
    if (changed) KX_TRY(doc.set_object(ref->num, ref->gen, Object::from_dict(std::move(*changed))));
  }
  if (!direct_changed) return ok_status();
  // The page itself is written only for direct annotations, which live inside the array;
  // referenced ones were stored in their own objects.
  KX_TRY_ASSIGN(PageDict page_dict, page_dict_at(doc, index));
  page_dict.dict.set("Annots", Object::from_array(std::move(annots)));
  return doc.set_object(page_dict.ref.num, page_dict.ref.gen, Object::from_dict(std::move(page_dict.dict)));
}

}  // namespace kx
