#include "kx/edit/page_content.h"

#include "kx/core/document.h"
#include "kx/core/page_ops.h"

namespace kx {

Result<PageDict> page_dict_at(const Document& doc, uint64_t index) {
  KX_TRY_ASSIGN(const ObjRef ref, doc.page_ref(index));
  KX_TRY_ASSIGN(std::optional<Dict> dict, doc.object_dict(ref.num));
  if (!dict) return Error::syntax("page object is not a dictionary");
  return PageDict{ref, std::move(*dict)};
}

Object stream_with_length(Dict dict, std::vector<uint8_t> bytes) {
  dict.insert_name(Name::intern("Length"), Object::from_int(static_cast<int64_t>(bytes.size())));
  return Object::from_stream(Stream{std::move(dict), SharedBytes::adopt(std::move(bytes))});
}

Status set_page_content(const Document& doc, uint64_t index, Bytes content, std::optional<Dict> resources,
                        std::string_view label) {
  KX_TRY_ASSIGN(PageDict page, page_dict_at(doc, index));
  EditOpScope op(doc, label);
  KX_TRY_ASSIGN(const ObjRef stream, doc.add_stream(Dict(), content, true));
  page.dict.set("Contents", Object::from_ref(stream));
  if (resources) page.dict.set("Resources", Object::from_dict(std::move(*resources)));
  KX_TRY(doc.set_object(page.ref.num, page.ref.gen, Object::from_dict(std::move(page.dict))));
  op.commit();
  return ok_status();
}

}  // namespace kx
