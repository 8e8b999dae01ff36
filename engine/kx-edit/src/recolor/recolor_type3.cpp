// Type 3 fonts paint with their glyph procedures, which may choose colours
// and draw images of their own (emoji fonts do): a gray copy of the font
// points at gray copies of its procedures.
#include <map>
#include <utility>

#include "kx/edit/page_content.h"
#include "kx/edit/recolor.h"

namespace kx {
namespace {

// The procedure converted and stored as a new stream; none when its data
// do not decode or the content does not convert.
std::optional<ObjRef> gray_procedure(RecolorContext& run, const Stream& procedure, const Dict& resources) {
  Result<std::vector<uint8_t>> data = run.doc.stream_data(procedure);
  if (!data.ok()) return std::nullopt;
  Result<std::string> content = recolor_content(run, *data, resources);
  if (!content.ok()) return std::nullopt;
  Dict dict = procedure.dict;
  dict.remove("Filter");
  Result<ObjRef> stored = run.doc.add_object(deflated_stream(std::move(dict), as_bytes(std::string_view(*content))));
  if (!stored.ok()) return std::nullopt;
  return *stored;
}

}  // namespace

std::optional<Object> recolor_type3_font(RecolorContext& run, const Dict& resources, uint32_t depth,
                                         const Object& object) {
  const Dict* font = object.dict_like();
  if (!font) return std::nullopt;
  Result<Object> subtype = run.doc.get_resolved(*font, "Subtype");
  if (!subtype.ok() || !subtype->is_name("Type3")) return std::nullopt;
  const std::optional<Dict> procedures = run.doc.get_dict(*font, "CharProcs");
  if (!procedures) return std::nullopt;
  const std::optional<Dict> own = run.doc.get_dict(*font, "Resources");
  // Without resources of its own a glyph is drawn under the content's.
  const Dict& used = own ? *own : resources;

  // A procedure several codes share gets one copy.
  std::map<ObjRef, ObjRef> copies;
  Dict gray = Dict::with_capacity(procedures->size());
  for (const DictEntry& e : *procedures) {
    Object value = e.value;
    const std::optional<ObjRef> ref = e.value.as_ref();
    if (ref) {
      if (auto done = copies.find(*ref); done != copies.end()) {
        value = Object::from_ref(done->second);
      } else if (Result<Object> procedure = run.doc.object(ref->num); procedure.ok() && procedure->is_stream()) {
        if (std::optional<ObjRef> copy = gray_procedure(run, *procedure->as_stream(), used)) {
          copies.emplace(*ref, *copy);
          value = Object::from_ref(*copy);
        }
      }
    }
    gray.insert_name(e.key, std::move(value));
  }
  Dict copy = *font;
  copy.set("CharProcs", Object::from_dict(std::move(gray)));
  if (own) copy.set("Resources", Object::from_dict(recolor_resources(run, *own, depth + 1)));
  return Object::from_dict(std::move(copy));
}

}  // namespace kx
