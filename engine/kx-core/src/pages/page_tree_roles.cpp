// Inheritance of page attributes and the classification of stored values
// by their role in the page tree.
#include "kx/core/page_tree.h"

#include <cstdint>

namespace kx {

// One pass over the entries (keys are unique, so the order of the four
// keys does not matter); every page of a walk goes through here.
void PageAttrs::inherit_from(const Dict& dict) {
  // A key found here replaces what was handed down and an absent one leaves it, so dictionaries
  // must be applied from the root down, the page last. The key's length picks the one name worth
  // comparing, which spares most other keys a string comparison.
  for (const DictEntry& e : dict) {
    const std::string_view key = e.key.view();
    switch (key.size()) {
      case 6:
        if (key == "Rotate") rotate = e.value;
        break;
      case 7:
        if (key == "CropBox") crop_box = e.value;
        break;
      case 8:
        if (key == "MediaBox") media_box = e.value;
        break;
      case 9:
        if (key == "Resources") resources = e.value;
        break;
      default:
        break;
    }
  }
}

bool is_page_tree_dict(const Dict& dict) {
  if (auto type = dict.get_type()) {
    if (*type == "Pages" || *type == "Page" || *type == "Catalog") return true;
  }
  // A dictionary with another type, or none, still belongs to the tree if it has /Kids.
  return dict.get("Kids") != nullptr;
}

bool is_page_tree_object(Object obj) {
  const Dict* dict = obj.dict_like();
  return dict && is_page_tree_dict(*dict);
}

PageTreeRole classify_page_tree_object(const Object& obj) {
  const Dict* dict = obj.dict_like();
  if (!dict) return PageTreeRole::other();
  // /Kids decides before /Type, so a dictionary with /Type /Page and /Kids is a node. A page's
  // /Parent is passed on as stored, not resolved.
  if (dict->get("Kids")) return PageTreeRole::node();
  auto type = dict->get_type();
  if (!type) return PageTreeRole::other();
  if (*type == "Catalog" || *type == "Pages") return PageTreeRole::node();
  if (*type == "Page") {
    const Object* parent = dict->get("Parent");
    return PageTreeRole::page(parent ? std::optional<Object>(*parent) : std::nullopt);
  }
  return PageTreeRole::other();
}

std::unordered_set<uint32_t> untyped_page_numbers_of(const PageList& pages) {
  return std::unordered_set<uint32_t>(pages.untyped.begin(), pages.untyped.end());
}

size_t PageList::memory_bytes() const {
  // Capacity is counted, not size, as that is what the vectors hold allocated. Memory owned by the
  // objects inside them is not included.
  return sizeof(PageList) + entries.capacity() * sizeof(PageEntry) + inherited.capacity() * sizeof(PageAttrs) +
         direct.capacity() * sizeof(Object) + untyped.capacity() * sizeof(uint32_t);
}

Dict page_tree_node_dict(ObjRef parent, std::span<const Object> kids, uint64_t count) {
  Dict node = Dict::with_capacity(4);
  node.set("Type", Object::from_name(Name::intern("Pages")));
  node.set("Parent", Object::from_ref(parent));
  node.set("Kids", Object::from_array(Array(kids.begin(), kids.end())));
  constexpr uint64_t kMaxInt = static_cast<uint64_t>(INT64_MAX);
  // /Count is written as a signed integer, so a larger count is capped at INT64_MAX; converted as
  // it is, 2^63 would turn negative.
  node.set("Count", Object::from_int(static_cast<int64_t>(count < kMaxInt ? count : kMaxInt)));
  return node;
}

}  // namespace kx
