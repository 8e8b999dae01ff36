// The structure tree's alternate texts of content a redaction removed: the
// elements whose marked-content ids lost something, found through the
// /ParentTree (no walk of the tree), and their ancestors, lose /Alt,
// /ActualText and /E, which may repeat what was removed.
#include "content_rewrite.h"

namespace kx {
namespace {

constexpr std::string_view kElementTexts[] = {"Alt", "ActualText", "E"};
// Levels of a number tree, and of ancestors, followed at most.
constexpr int kMaxDepth = 64;

// The value under `key` in a number tree; null when absent.
Object number_tree_value(const DocProvider& provider, Dict node, int64_t key) {
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    const Object nums = provider.get_resolved(node, "Nums");
    if (const Array* items = nums.as_array()) {
      for (size_t i = 0; i + 1 < items->size(); i += 2) {
        if ((*items)[i].as_int() == std::optional<int64_t>(key)) return (*items)[i + 1];
      }
      return Object::null();
    }
    const Object kids = provider.get_resolved(node, "Kids");
    const Array* list = kids.as_array();
    if (list == nullptr) return Object::null();
    std::optional<Dict> next;
    for (const Object& kid : *list) {
      Result<Object> resolved = provider.resolve(kid);
      const Dict* child = resolved.ok() ? resolved->as_dict() : nullptr;
      if (child == nullptr) continue;
      const Object limits = provider.get_resolved(*child, "Limits");
      const Array* range = limits.as_array();
      if (range != nullptr && range->size() >= 2) {
        const std::optional<int64_t> low = (*range)[0].as_int(), high = (*range)[1].as_int();
        if (low && high && (key < *low || key > *high)) continue;
      }
      next = *child;
      break;
    }
    if (!next) return Object::null();
    node = std::move(*next);
  }
  return Object::null();
}

// The element and its ancestors lose their alternate texts.
Status clean_element(const DocProvider& provider, Object element) {
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    const std::optional<ObjRef> ref = element.as_ref();
    if (!ref) return ok_status();
    std::optional<Dict> dict = provider.object_dict(ref->num, ref->gen);
    if (!dict || provider.get_resolved(*dict, "Type").is_name("StructTreeRoot")) return ok_status();
    bool changed = false;
    for (std::string_view key : kElementTexts) changed |= dict->remove(key).has_value();
    const Object* parent = dict->get("P");
    Object up = parent ? *parent : Object::null();
    if (changed) KX_TRY(provider.set_dict(ref->num, ref->gen, std::move(*dict)));
    element = std::move(up);
  }
  return ok_status();
}

}  // namespace

Status clean_structure_texts(const DocProvider& provider, const std::set<std::pair<int64_t, int64_t>>& lost) {
  if (lost.empty()) return ok_status();
  KX_TRY_ASSIGN(const Dict catalog, provider.catalog());
  const std::optional<Dict> root = provider.get_dict(catalog, "StructTreeRoot");
  const std::optional<Dict> parent_tree = root ? provider.get_dict(*root, "ParentTree") : std::nullopt;
  if (!parent_tree) return ok_status();
  // The ids come ordered by key: each key's entry is looked up once.
  std::optional<int64_t> looked_up;
  Object elements_value;
  for (const auto& [key, mcid] : lost) {
    if (looked_up != key) {
      looked_up = key;
      Result<Object> resolved = provider.resolve(number_tree_value(provider, *parent_tree, key));
      elements_value = resolved.ok() ? std::move(*resolved) : Object::null();
    }
    const Array* elements = elements_value.as_array();
    if (elements == nullptr || mcid < 0 || static_cast<uint64_t>(mcid) >= elements->size()) continue;
    KX_TRY(clean_element(provider, (*elements)[static_cast<size_t>(mcid)]));
  }
  return ok_status();
}

}  // namespace kx
