#include "kx/convert/pdfa/device_cmyk_scan.h"

#include <set>

#include "cmyk_colour_space_p.h"
#include "kx/core/page.h"

namespace kx::conversion {
namespace {

// Stage 1: an object's own /ColorSpace (an image, a shading, a resource
// dictionary stored alone) and the /ColorSpace map of resources written
// directly in it (a page, a page-tree node, a form or pattern). Resources
// stored as objects of their own are met as objects.
bool object_names_cmyk(const Document& doc, const Dict& dict) {
  if (const Object* entry = dict.get("ColorSpace")) {
    if (detail::colour_space_entry_is_cmyk(doc, *entry)) return true;
  }
  if (const Dict* resources = dict.get_dict("Resources")) {
    if (const Object* entry = resources->get("ColorSpace")) {
      if (detail::colour_space_entry_is_cmyk(doc, *entry)) return true;
    }
  }
  return false;
}

// An annotation colour (/C, /IC) of four numbers is CMYK.
bool annotation_colour_is_cmyk(const Document& doc, const Object& annot) {
  Result<Object> value = doc.resolve(annot);
  if (!value.ok() || !value->is_dict()) return false;
  for (std::string_view key : {"C", "IC"}) {
    Result<Object> colour = doc.get_resolved(*value->as_dict(), key);
    if (colour.ok() && colour->is_array() && colour->as_array()->size() == 4) return true;
  }
  return false;
}

// Objects already looked at: a page listed again, an /Annots array or an
// annotation shared by pages give the same answer each time, and looking
// again would cost pages times annotations.
struct Seen {
  std::set<uint32_t> pages, arrays, annots;

  static bool first_time(std::set<uint32_t>& seen, const Object* obj) {
    const std::optional<ObjRef> ref = obj ? obj->as_ref() : std::nullopt;
    return !ref || seen.insert(ref->num).second;
  }
};

bool page_uses_cmyk(const Document& doc, const Page& page, Seen& seen) {
  if (page.reference && !seen.pages.insert(page.reference->num).second) return false;
  Result<std::vector<uint8_t>> content = doc.page_content_bytes(page);
  if (content.ok() && content_uses_device_cmyk(doc, *content, page.resources)) return true;
  if (!Seen::first_time(seen.arrays, page.dict.get("Annots"))) return false;
  for (const Object& annot : page.annots) {
    if (Seen::first_time(seen.annots, &annot) && annotation_colour_is_cmyk(doc, annot)) return true;
  }
  return false;
}

// Stage 3: forms and tiling patterns, whether or not a page draws them.
bool paints_content(const Dict& dict) {
  if (dict.get_name("Subtype") == "Form") return true;
  const Object* type = dict.get("PatternType");
  return type && type->to_integer() == 1;
}

bool stream_content_uses_cmyk(const Document& doc, const Stream& stream) {
  if (!paints_content(stream.dict)) return false;
  Result<std::vector<uint8_t>> data = doc.stream_data(stream);
  if (!data.ok()) return false;
  const Dict resources = doc.get_dict(stream.dict, "Resources").value_or(Dict());
  return content_uses_device_cmyk(doc, *data, resources);
}

}  // namespace

bool uses_device_cmyk(const Document& doc) {
  const std::vector<ObjRef> objects = doc.live_object_numbers();
  for (const ObjRef& ref : objects) {
    Result<Object> obj = doc.object(ref.num);
    if (!obj.ok()) continue;
    if (const Dict* dict = obj->dict_like()) {
      if (object_names_cmyk(doc, *dict)) return true;
    }
  }

  const uint64_t pages = doc.page_count();
  Seen seen;
  for (uint64_t index = 0; index < pages; ++index) {
    Result<Page> page = doc.page(index);
    if (page.ok() && page_uses_cmyk(doc, *page, seen)) return true;
  }

  for (const ObjRef& ref : objects) {
    Result<Object> obj = doc.object(ref.num);
    if (!obj.ok()) continue;
    if (const Stream* stream = obj->as_stream()) {
      if (stream_content_uses_cmyk(doc, *stream)) return true;
    }
  }
  return false;
}

}  // namespace kx::conversion
