// The page-tree pieces the page operations are made of: the root, node
// dictionaries, the parent of a page, /Count upkeep and node splitting.
// Every change is a store through Document::set_object, so it joins the
// open operation and keeps the page caches in step.
#include <string>
#include <unordered_set>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/page_ops.h"
#include "kx/core/page_tree.h"

namespace kx {

namespace {

Object name(std::string_view n) { return Object::from_name(Name::intern(n)); }

// /Kids of a node resolved; an empty list when it is no array.
Array kids_of(const Document& doc, const Dict& node) {
  const Object* kids = node.get("Kids");
  if (!kids) return {};
  auto resolved = doc.resolve(*kids);
  if (!resolved.ok()) return {};
  if (const Array* a = resolved->as_array()) return *a;
  return {};
}

// The node's parent when /Parent is a reference to another object.
std::optional<ObjRef> parent_of(const Dict& node, uint32_t self) {
  auto parent = node.get_ref("Parent");
  if (parent && parent->num != self) return parent;
  return std::nullopt;
}

Object count_object(uint64_t count) {
  constexpr uint64_t kMax = static_cast<uint64_t>(INT64_MAX);
  return Object::from_int(static_cast<int64_t>(count < kMax ? count : kMax));
}

// The pages a list of kids holds, for a node being built: 1 for a kid that
// is no dictionary or has no /Kids, else its /Count resolved (at least 0).
// Reading /Count through its reference keeps a new node from declaring
// fewer pages than it holds.
uint64_t count_pages_of_kids(const Document& doc, std::span<const Object> kids) {
  uint64_t total = 0;
  for (const Object& kid : kids) {
    uint64_t pages = 1;
    if (auto resolved = doc.resolve(kid); resolved.ok()) {
      if (const Dict* d = resolved->as_dict(); d && d->get("Kids")) {
        auto n = resolved_page_count(doc, d->get("Count"));
        pages = n && *n >= 1 ? static_cast<uint64_t>(*n) : 0;
      }
    }
    if (__builtin_add_overflow(total, pages, &total)) total = UINT64_MAX;
  }
  return total;
}

}  // namespace

std::optional<int64_t> resolved_page_count(const Document& doc, const Object* count) {
  if (!count) return std::nullopt;
  if (!count->is_ref()) return count->to_integer();
  auto resolved = doc.resolve(*count);
  if (!resolved.ok()) return std::nullopt;
  return resolved->to_integer();
}

Result<ObjRef> Document::ensure_pages_root() const {
  auto root_ref = trailer().get_ref("Root");
  if (!root_ref) return Error::syntax("trailer has no /Root reference");
  KX_TRY_ASSIGN(Object catalog_obj, object(root_ref->num));
  Dict catalog;
  if (const Dict* d = catalog_obj.as_dict()) {
    catalog = *d;
  } else if (!catalog_obj.is_null()) {
    return Object::type_error(catalog_obj, "catalog dictionary");
  }
  if (auto pages = catalog.get_ref("Pages")) {
    KX_TRY_ASSIGN(Object root, object(pages->num));
    if (root.is_dict()) return *pages;
  }
  Dict root = Dict::with_capacity(3);
  root.set("Type", name("Pages"));
  root.set("Kids", Object::from_array(Array{}));
  root.set("Count", Object::from_int(0));
  KX_TRY_ASSIGN(ObjRef root_ref_new, add_object(Object::from_dict(std::move(root))));
  catalog.set("Type", name("Catalog"));
  catalog.set("Pages", Object::from_ref(root_ref_new));
  KX_TRY(set_object(root_ref->num, root_ref->gen, Object::from_dict(std::move(catalog))));
  return root_ref_new;
}

Result<Dict> Document::page_node_dict(uint32_t num) const {
  KX_TRY_ASSIGN(Object value, object(num));
  if (const Dict* d = value.as_dict()) return *d;
  return Object::type_error(value, "page tree node dictionary");
}

Result<std::pair<ObjRef, size_t>> Document::find_page_parent(uint32_t page_num) const {
  KX_TRY_ASSIGN(ObjRef root, ensure_pages_root());
  const uint32_t max_depth = limits().nesting_limit;
  std::vector<std::pair<ObjRef, uint32_t>> stack{{root, 0}};
  std::unordered_set<uint32_t> visited;
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    if (depth > max_depth || !visited.insert(node.num).second) continue;
    KX_TRY_ASSIGN(Dict dict, page_node_dict(node.num));
    const Object* kids_value = dict.get("Kids");
    if (!kids_value) continue;
    auto kids = resolve(*kids_value);
    if (!kids.ok() || !kids->is_array()) continue;
    const Array& list = *kids->as_array();
    for (size_t i = 0; i < list.size(); ++i) {
      auto kid = list[i].as_ref();
      if (!kid) continue;
      if (kid->num == page_num) return std::pair{node, i};
      stack.emplace_back(*kid, depth + 1);
    }
  }
  return Error::not_found("page object " + std::to_string(page_num) + " is not in the page tree");
}

Status Document::adjust_page_counts(ObjRef node, int64_t delta) const {
  const uint32_t rounds = limits().nesting_limit;
  for (uint32_t round = 0; round < rounds; ++round) {
    KX_TRY_ASSIGN(Dict dict, page_node_dict(node.num));
    int64_t count = resolved_page_count(*this, dict.get("Count")).value_or(0);
    if (__builtin_add_overflow(count, delta, &count)) count = delta > 0 ? INT64_MAX : 0;
    if (count < 0) count = 0;
    auto parent = parent_of(dict, node.num);
    dict.set("Count", Object::from_int(count));
    KX_TRY(set_object(node.num, node.gen, Object::from_dict(std::move(dict))));
    if (!parent) return ok_status();
    node = *parent;
  }
  return Error::limit("page tree nested too deeply");
}

Result<ObjRef> Document::new_page_tree_node(ObjRef parent, std::span<const Object> kids) const {
  Dict node = page_tree_node_dict(parent, kids, count_pages_of_kids(*this, kids));
  KX_TRY_ASSIGN(ObjRef ref, add_object(Object::from_dict(std::move(node))));
  for (const Object& kid : kids) {
    auto kid_ref = kid.as_ref();
    if (!kid_ref) continue;
    auto value = object(kid_ref->num);
    if (!value.ok() || !value->is_dict()) continue;
    Dict dict = *value->as_dict();
    dict.set("Parent", Object::from_ref(ref));
    KX_TRY(set_object(kid_ref->num, kid_ref->gen, Object::from_dict(std::move(dict))));
  }
  return ref;
}

Status Document::split_page_node(ObjRef node, uint32_t depth) const {
  const uint32_t max_depth = limits().nesting_limit;
  for (;; ++depth) {
    if (depth > max_depth) return ok_status();
    KX_TRY_ASSIGN(Dict dict, page_node_dict(node.num));
    const Object* kids_value = dict.get("Kids");
    if (!kids_value) return ok_status();
    auto kids_obj = resolve(*kids_value);
    const Array* kids = kids_obj.ok() ? kids_obj->as_array() : nullptr;
    if (!kids || kids->size() <= kPageNodeFanout) return ok_status();
    const size_t half = kids->size() / 2;
    const std::span<const Object> first(kids->data(), half);
    const std::span<const Object> second(kids->data() + half, kids->size() - half);

    auto parent = parent_of(dict, node.num);
    if (!parent) {
      KX_TRY_ASSIGN(ObjRef left, new_page_tree_node(node, first));
      KX_TRY_ASSIGN(ObjRef right, new_page_tree_node(node, second));
      dict.set("Kids", Object::from_array(Array{Object::from_ref(left), Object::from_ref(right)}));
      return set_object(node.num, node.gen, Object::from_dict(std::move(dict)));
    }
    KX_TRY_ASSIGN(ObjRef sibling, new_page_tree_node(*parent, second));
    const uint64_t first_count = count_pages_of_kids(*this, first);
    dict.set("Kids", Object::from_array(Array(first.begin(), first.end())));
    dict.set("Count", count_object(first_count));
    KX_TRY(set_object(node.num, node.gen, Object::from_dict(std::move(dict))));

    KX_TRY_ASSIGN(Dict parent_dict, page_node_dict(parent->num));
    Array parent_kids = kids_of(*this, parent_dict);
    size_t at = parent_kids.size();
    for (size_t i = 0; i < parent_kids.size(); ++i) {
      auto r = parent_kids[i].as_ref();
      if (r && r->num == node.num) {
        at = i + 1;
        break;
      }
    }
    parent_kids.insert(parent_kids.begin() + static_cast<std::ptrdiff_t>(at), Object::from_ref(sibling));
    parent_dict.set("Kids", Object::from_array(std::move(parent_kids)));
    KX_TRY(set_object(parent->num, parent->gen, Object::from_dict(std::move(parent_dict))));
    node = *parent;
  }
}

}  // namespace kx
