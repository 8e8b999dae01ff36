/*
 * Writes a list of label ranges as the document's /PageLabels tree, a single node with one flat
 * /Nums array. write_page_labels sorts a copy of the ranges and checks it before anything is
 * stored, then either overwrites the object that /PageLabels names or adds a new one and points
 * the catalog at it. An empty list takes the entry out instead.
 */
#include "labels/label_writer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "kx/core/text_string.h"
#include "labels/catalog_ops.h"

namespace kx::capi {

namespace {

Status check_ranges(const std::vector<LabelRange>& sorted, uint64_t pages) {
  for (size_t i = 0; i < sorted.size(); ++i) {
    const LabelRange& r = sorted[i];
    if (r.start_page < 0 || (pages > 0 && static_cast<uint64_t>(r.start_page) >= pages)) {
      return Error::invalid_argument("page label range starts at page " + std::to_string(r.start_page) +
                                     " (document has " + std::to_string(pages) + " pages)");
    }
    // Equal start pages are adjacent after the sort, so looking at one neighbour finds a
    // duplicate.
    if (i > 0 && sorted[i - 1].start_page == r.start_page) {
      return Error::invalid_argument("two page label ranges start at page " + std::to_string(r.start_page));
    }
    if (r.first_number < 1) return Error::invalid_argument("page label numbers start at 1 or more");
  }
  return ok_status();
}

// Default values are left out of the dictionary: the reader takes a missing /S as style 0, a
// missing /P as an empty prefix and a missing /St as 1.
Object label_dict(const LabelRange& r) {
  Dict d;
  if (r.style != 0) d.set("S", Object::new_name(std::string(1, static_cast<char>(r.style))));
  if (!r.prefix.empty()) d.set("P", Object::new_string(encode_pdfdoc_text_string(r.prefix)));
  if (r.first_number != 1) d.set("St", Object::from_int(r.first_number));
  return Object::from_dict(std::move(d));
}

Array nums_of(const std::vector<LabelRange>& sorted) {
  Array nums;
  nums.reserve(2 * sorted.size() + 2);
  // Pages before the first range are numbered 1, 2, 3 ... in decimal.
  if (!sorted.empty() && sorted.front().start_page != 0) {
    Dict decimal;
    decimal.set("S", Object::new_name("D"));
    nums.push_back(Object::from_int(0));
    nums.push_back(Object::from_dict(std::move(decimal)));
  }
  for (const LabelRange& r : sorted) {
    nums.push_back(Object::from_int(r.start_page));
    nums.push_back(label_dict(r));
  }
  return nums;
}

// The object a /PageLabels reference names, when it may be replaced. A
// damaged file whose /PageLabels names the catalog itself, the page-tree
// root, a page or any object that is no plain dictionary (a stream, a
// string another object uses) would lose that object: its labels are
// written as a new object. Tree nodes carry no /Type.
std::optional<ObjRef> replaceable_tree_object(const Document& doc, const Dict& catalog) {
  const std::optional<ObjRef> old = catalog.get_ref("PageLabels");
  if (!old) return std::nullopt;
  const std::optional<ObjRef> root = catalog_ref(doc);
  const std::optional<ObjRef> pages = catalog.get_ref("Pages");
  // Object numbers alone are compared, so a reference with another generation still counts as the
  // catalog or the page tree.
  if ((root && root->num == old->num) || (pages && pages->num == old->num)) return std::nullopt;
  const Result<Object> current = doc.object(old->num);
  if (!current.ok()) return std::nullopt;
  // A null object holds nothing to lose, so its number can be used again.
  if (current->is_null()) return old;
  if (!current->is_dict() || current->as_dict()->get("Type")) return std::nullopt;
  return old;
}

Status remove_labels(const Document& doc, Dict catalog) {
  // Asked before the entry is removed, since the answer comes from the catalog's /PageLabels.
  const std::optional<ObjRef> old = replaceable_tree_object(doc, catalog);
  catalog.remove("PageLabels");
  // The catalog is stored first: if that fails, the old tree is still there for the entry that
  // names it.
  KX_TRY(store_catalog(doc, std::move(catalog)));
  if (old) KX_TRY(doc.set_object(old->num, old->gen, Object::null()));
  return ok_status();
}

}  // namespace

Status write_page_labels(const Document& doc, std::span<const LabelRange> ranges) {
  std::vector<LabelRange> sorted(ranges.begin(), ranges.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const LabelRange& a, const LabelRange& b) { return a.start_page < b.start_page; });
  KX_TRY(check_ranges(sorted, doc.page_count()));
  KX_TRY_ASSIGN(Dict catalog, catalog_dict(doc));
  if (sorted.empty()) return remove_labels(doc, std::move(catalog));

  Dict tree;
  tree.set("Nums", Object::from_array(nums_of(sorted)));
  Object tree_value = Object::from_dict(std::move(tree));
  // Overwriting keeps the object number, so the catalog needs no store; /Kids of the old node, if
  // any, are no longer reached from it.
  if (auto old = replaceable_tree_object(doc, catalog)) return doc.set_object(old->num, old->gen, std::move(tree_value));
  KX_TRY_ASSIGN(ObjRef added, doc.add_object(std::move(tree_value)));
  catalog.set("PageLabels", Object::from_ref(added));
  return store_catalog(doc, std::move(catalog));
}

}  // namespace kx::capi
