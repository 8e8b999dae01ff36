/*
 * Reorders the widgets of one page by rewriting /Annots: the slots that held widgets are refilled
 * in the new order, and all other annotations keep their places. The ids are checked against the
 * page before anything is written, so a foreign id changes nothing.
 */
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kx/annot/annot_page.h"
#include "kx/annot/field_tools.h"

namespace kx {

Status set_widget_order(const DocProvider& provider, uint64_t page_index, std::span<const uint32_t> ids) {
  ProviderOp op(provider, kEditLabel);
  KX_TRY_ASSIGN(AnnotPage page, AnnotPage::open(provider, page_index));
  const std::vector<AnnotId> widgets = page.widget_ids();
  const std::unordered_set<uint32_t> on_page(widgets.begin(), widgets.end());
  for (const uint32_t id : ids) {
    if (!on_page.contains(id)) {
      return Error::invalid_argument("annotation " + std::to_string(id) + " is not a widget of page " +
                                     std::to_string(page_index + 1));
    }
  }
  // The requested ids come first, repeats dropped, then the widgets not named, in their present
  // order. With widgets 4, 7, 9 and ids 9, 9 the order is 9, 4, 7.
  std::vector<uint32_t> order;
  std::unordered_set<uint32_t> placed;
  for (const uint32_t id : ids) {
    if (placed.insert(id).second) order.push_back(id);
  }
  for (const AnnotId id : widgets) {
    if (placed.insert(id).second) order.push_back(id);
  }

  std::vector<Object> annots = page.annots_array();
  // Each widget is referred to with the generation /Annots first gives it.
  std::unordered_map<uint32_t, uint16_t> generation;
  for (const Object& item : annots) {
    if (const std::optional<ObjRef> ref = item.as_ref(); ref && on_page.contains(ref->num)) {
      generation.try_emplace(ref->num, ref->gen);
    }
  }
  size_t next = 0;
  for (Object& item : annots) {
    const std::optional<ObjRef> ref = item.as_ref();
    if (!ref || !on_page.contains(ref->num) || next == order.size()) continue;
    const uint32_t id = order[next++];
    item = Object::from_ref(ObjRef{id, generation[id]});
  }
  KX_TRY(page.set_annots(std::move(annots)));

  // Read only after set_annots: set_dict stores the whole dictionary, so a copy taken earlier
  // could bring the old /Annots back.
  KX_TRY_ASSIGN(const ObjRef page_ref, provider.page_object(page_index));
  std::optional<Dict> page_dict = provider.object_dict(page_ref.num, page_ref.gen);
  // /Tabs can ask for row, column or structure order, which would override the array's order.
  if (page_dict && page_dict->remove("Tabs")) {
    KX_TRY(provider.set_dict(page_ref.num, page_ref.gen, std::move(*page_dict)));
  }
  op.commit();
  return ok_status();
}

}  // namespace kx
