#include "embedded_file_tree.h"

#include <string>
#include <unordered_set>
#include <utility>

#include "kx/annot/doc_provider.h"
#include "kx/annot/embedded_files.h"
#include "kx/annot/name_tree.h"
#include "kx/annot/pdf_values.h"

namespace kx {
namespace {

// The name when no key read equals it, else the first free "name (N)".
Result<std::string> free_key(const std::vector<NameTreeEntry>& entries, std::string_view filename) {
  std::unordered_set<std::string_view> taken;
  taken.reserve(entries.size());
  for (const NameTreeEntry& entry : entries) taken.insert(entry.key);
  if (!taken.contains(filename)) return std::string(filename);
  for (int counter = 2; counter <= kMaxAttachmentKeyCounter; ++counter) {
    std::string candidate = std::string(filename) + " (" + std::to_string(counter) + ")";
    if (!taken.contains(candidate)) return candidate;
  }
  return Error::invalid_argument("no free name for the attachment");
}

Object limits_array(std::string_view low, std::string_view high) {
  return Object::from_array({Object::new_string(low), Object::new_string(high)});
}


// Whether a stored root may be replaced by a tree written from its pairs:
// it holds nothing but tree keys, so no other dictionary (the /Names
// dictionary itself, say) that a broken file points to is overwritten.
bool only_tree_keys(const Dict& node) {
  for (const DictEntry& entry : node) {
    const std::string_view key = entry.key.view();
    if (key != "Names" && key != "Kids" && key != "Limits") return false;
  }
  return true;
}

// Writes a new root: under the stored reference when `in_place`, else as a
// new object that /Names /EmbeddedFiles refers to, /Names stored where it is
// when it was read from there (`names_found`). A reference to nothing is not
// written through: the new objects may have taken its number.
Status store_root(const DocProvider& provider, Dict catalog, Dict names, bool names_found,
                  const std::optional<Object>& stored, Dict root, bool in_place) {
  if (in_place && stored) {
    if (const std::optional<ObjRef> ref = stored->as_ref()) return provider.set_dict(ref->num, ref->gen, std::move(root));
  }
  KX_TRY_ASSIGN(const ObjRef added, provider.add_object(Object::from_dict(std::move(root))));
  names.set("EmbeddedFiles", Object::from_ref(added));
  if (const std::optional<ObjRef> names_ref = catalog.get_ref("Names"); names_ref && names_found) {
    return provider.set_dict(names_ref->num, names_ref->gen, std::move(names));
  }
  catalog.set("Names", Object::from_dict(std::move(names)));
  return provider.set_catalog(std::move(catalog));
}

// The root of a tree not read whole, with the new pair in a leaf of its
// own beside the old nodes, which stay as they are. A root with /Kids takes
// the leaf among them, before the first kid whose keys all sort after the
// new one; a root leaf goes below a new root beside the new leaf.
Result<Dict> root_beside(const DocProvider& provider, const Object& stored, const Dict& old_root,
                         const std::vector<NameTreeEntry>& entries, const std::string& key, ObjRef file_ref,
                         bool* in_place) {
  Dict leaf = dict_from_entries(
      {{"Names", Object::from_array({Object::new_string(key), Object::from_ref(file_ref)})},
       {"Limits", limits_array(key, key)}});
  KX_TRY_ASSIGN(const ObjRef leaf_ref, provider.add_object(Object::from_dict(std::move(leaf))));
  const Object new_kid = Object::from_ref(leaf_ref);

  const Object kids_value = provider.get_resolved(old_root, "Kids");
  if (const Array* kids = kids_value.as_array()) {
    Array grown;
    grown.reserve(kids->size() + 1);
    bool placed = false;
    for (const Object& kid : *kids) {
      if (!placed) {
        Result<Object> node = provider.resolve(kid);
        const Dict* kid_dict = node.ok() ? node->dict_like() : nullptr;
        const auto limits = kid_dict != nullptr ? node_limits(provider, *kid_dict) : std::nullopt;
        if (limits && key < limits->first) {
          grown.push_back(new_kid);
          placed = true;
        }
      }
      grown.push_back(kid);
    }
    if (!placed) grown.push_back(new_kid);
    Dict root = old_root;
    root.set("Kids", Object::from_array(std::move(grown)));
    if (const auto limits = node_limits(provider, old_root)) {
      root.set("Limits", limits_array(std::min<std::string_view>(limits->first, key),
                                      std::max<std::string_view>(limits->second, key)));
    }
    *in_place = true;
    return root;
  }

  // The old root is a leaf: it becomes a kid, with /Limits of the keys read
  // from it (all of its string keys).
  Dict old_leaf = old_root;
  std::optional<std::pair<std::string_view, std::string_view>> bounds;
  for (const NameTreeEntry& entry : entries) {
    if (!bounds) {
      bounds.emplace(entry.key, entry.key);
    } else {
      bounds->first = std::min<std::string_view>(bounds->first, entry.key);
      bounds->second = std::max<std::string_view>(bounds->second, entry.key);
    }
  }
  if (bounds) old_leaf.set("Limits", limits_array(bounds->first, bounds->second));
  Object old_kid;
  if (const std::optional<ObjRef> ref = stored.as_ref()) {
    if (bounds) KX_TRY(provider.set_dict(ref->num, ref->gen, std::move(old_leaf)));
    old_kid = stored;
  } else {
    KX_TRY_ASSIGN(const ObjRef added, provider.add_object(Object::from_dict(std::move(old_leaf))));
    old_kid = Object::from_ref(added);
  }
  const bool new_first = bounds && key < bounds->first;
  Array kids = new_first ? Array{new_kid, old_kid} : Array{old_kid, new_kid};
  *in_place = false;
  return dict_from_entries({{"Kids", Object::from_array(std::move(kids))}});
}

}  // namespace

Status list_in_name_tree(const DocProvider& provider, std::string_view filename, ObjRef file_ref) {
  KX_TRY_ASSIGN(Dict catalog, provider.catalog());
  const std::optional<Dict> found_names = provider.get_dict(catalog, "Names");
  Dict names = found_names.value_or(Dict());
  std::optional<Object> stored;
  if (const Object* tree = names.get("EmbeddedFiles")) stored = *tree;
  NameTreeRead read = stored ? read_name_tree(provider, *stored) : NameTreeRead{};
  KX_TRY_ASSIGN(std::string key, free_key(read.entries, filename));

  std::optional<Dict> old_root;
  if (stored) {
    Result<Object> resolved = provider.resolve(*stored);
    if (resolved.ok() && resolved->dict_like() != nullptr) old_root = *resolved->dict_like();
  }
  if (read.whole || !old_root) {
    read.entries.push_back({std::move(key), Object::from_ref(file_ref)});
    const bool in_place = old_root && only_tree_keys(*old_root);
    return store_root(provider, std::move(catalog), std::move(names), found_names.has_value(), stored,
                      build_name_tree_leaf(std::move(read.entries)), in_place);
  }
  bool in_place = false;
  KX_TRY_ASSIGN(Dict root, root_beside(provider, *stored, *old_root, read.entries, key, file_ref, &in_place));
  return store_root(provider, std::move(catalog), std::move(names), found_names.has_value(), stored, std::move(root),
                    in_place);
}

}  // namespace kx
