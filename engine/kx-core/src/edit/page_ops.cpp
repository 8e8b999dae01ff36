// Inserting, deleting and rearranging pages, and giving direct page
// dictionaries object numbers of their own. Each public operation is one
// undoable step; an error takes back exactly its own stores.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/core/page_ops.h"

namespace kx {

namespace {

Object name(std::string_view n) { return Object::from_name(Name::intern(n)); }

// Returns a copy, so callers can edit it freely and must store it back. Callers put it into the
// parent as a direct array, so a /Kids array that was an indirect object keeps its old contents. A
// missing, unresolvable or non-array /Kids reads as empty.
Array resolved_kids(const Document& doc, const Dict& node) {
  const Object* kids = node.get("Kids");
  if (!kids) return {};
  auto resolved = doc.resolve(*kids);
  if (!resolved.ok() || !resolved->is_array()) return {};
  return *resolved->as_array();
}

bool same_rect(const Rect& a, const Rect& b) { return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1; }

// The page is about to leave its old parents: what it inherited from them
// is written into it.
void settle_inherited(Dict& dict, const Page& record) {
  // Each key is filled in only when the page has none, so a page's own value wins over the
  // inherited one. A crop box equal to the media box and a rotation of 0 are not written.
  if (!dict.get("Resources")) dict.set("Resources", Object::from_dict(record.resources));
  if (!dict.get("MediaBox")) dict.set("MediaBox", Object::from_rect(record.media_box));
  if (!dict.get("CropBox") && !same_rect(record.crop_box, record.media_box)) {
    dict.set("CropBox", Object::from_rect(record.crop_box));
  }
  if (!dict.get("Rotate") && record.rotation != 0) dict.set("Rotate", Object::from_int(record.rotation));
}

// A reference to one of the copied annotations is pointed at its copy.
void remap_ref(Dict& dict, std::string_view key, const std::unordered_map<uint32_t, ObjRef>& copies) {
  // The lookup goes by object number alone. A reference to anything outside the copied set, such
  // as a /Parent that is not among the page's annotations, is left as it is.
  auto r = dict.get_ref(key);
  if (!r) return;
  if (auto it = copies.find(r->num); it != copies.end()) dict.set(key, Object::from_ref(it->second));
}

// The annotations of a repeated page, copied for the copy `page`: an
// annotation belongs to one page, so each copy names its own page in /P,
// and links among the page's annotations (/Popup, /Parent, /IRT) stay
// among the copies.
Result<Array> copy_annotations(const Document& doc, const Dict& page_dict, ObjRef page) {
  Array annots;
  const Object* annots_value = page_dict.get("Annots");
  if (!annots_value) return annots;
  auto resolved = doc.resolve(*annots_value);
  if (!resolved.ok() || !resolved->is_array()) return annots;
  annots = *resolved->as_array();

  // Two passes are needed because a link may point forward: an annotation can name a /Popup that
  // comes later in the array, so every copy must have its number before any link is rewritten.
  // With annotations 7, 7, 9 and 40 as the next free number, 7 maps to 40 and 9 to 41, and the
  // result lists 40, 40, 41.
  std::unordered_map<uint32_t, ObjRef> copies;
  std::vector<std::optional<Dict>> dicts(annots.size());
  for (size_t i = 0; i < annots.size(); ++i) {
    auto value = doc.resolve(annots[i]);
    // An entry that is not a dictionary gets no copy and stays in the returned array unchanged.
    if (!value.ok() || !value->is_dict()) continue;
    dicts[i] = *value->as_dict();
    if (auto r = annots[i].as_ref(); r && !copies.contains(r->num)) {
      copies.emplace(r->num, ObjRef{doc.allocate_object_number(), 0});
    }
  }
  std::unordered_set<uint32_t> stored;
  for (size_t i = 0; i < annots.size(); ++i) {
    if (!dicts[i]) continue;
    Dict& dict = *dicts[i];
    dict.set("P", Object::from_ref(page));
    remap_ref(dict, "Popup", copies);
    remap_ref(dict, "Parent", copies);
    remap_ref(dict, "IRT", copies);
    auto r = annots[i].as_ref();
    // A direct annotation has no number to share, so its changed dictionary goes straight into the
    // array.
    if (!r) {
      annots[i] = Object::from_dict(std::move(dict));
      continue;
    }
    const ObjRef copy = copies.at(r->num);
    annots[i] = Object::from_ref(copy);
    // An annotation listed twice shares one copy; only its first occurrence is stored.
    if (!stored.insert(copy.num).second) continue;
    KX_TRY(doc.set_object(copy.num, copy.gen, Object::from_dict(std::move(dict))));
  }
  return annots;
}

}  // namespace

// The depth and the number mark are taken before begin_op, so they describe the state to return
// to. Inside another operation this opens an inner one, and its changes become part of the outer
// undo step.
EditOpScope::EditOpScope(const Document& doc, std::string_view label)
    : doc_(doc), outer_depth_(doc.op_depth()), numbers_(doc.number_mark()) {
  doc_.begin_op(label);
}

EditOpScope::~EditOpScope() {
  if (open_) revert();
}

void EditOpScope::commit() {
  if (!open_) return;
  open_ = false;
  // end_op closes whichever operation is innermost, so operations opened inside this scope must be
  // closed before it commits.
  doc_.end_op();
}

void EditOpScope::cancel() {
  if (!open_) return;
  open_ = false;
  revert();
}

// Cutting back to the depth found at the start leaves nothing to do when a
// guard further out already cancelled this operation.
void EditOpScope::revert() {
  // The order matters: give_back_numbers refuses while a number taken since the mark still holds
  // an object, and the rollback is what removes those objects.
  doc_.abandon_ops_to(outer_depth_);
  if (give_back_numbers_) doc_.give_back_numbers(numbers_);
}

Result<ObjRef> Document::insert_page(std::optional<uint64_t> position, const Object& page) const {
  const uint64_t count = page_count();
  // No position means append, and a position equal to the page count means the same.
  const uint64_t at = position.value_or(count);
  if (at > count) {
    return Error::invalid_argument("insert position " + std::to_string(at) + " beyond the last page (" +
                                   std::to_string(count) + " pages)");
  }
  EditOpScope op(*this, kInsertPageLabel);
  ObjRef ref;
  // A dictionary becomes a new object, while a reference is used as it stands and its object is
  // changed further down.
  if (page.is_dict()) {
    KX_TRY_ASSIGN(ref, add_object(page));
  } else if (auto r = page.as_ref()) {
    ref = *r;
  } else {
    return Object::type_error(page, "page dictionary");
  }

  ObjRef parent;
  size_t index = 0;
  if (count == 0) {
    KX_TRY_ASSIGN(parent, ensure_pages_root());
  } else {
    // The new page joins the parent of an existing neighbour. With 5 pages, position 2 takes page
    // 2's own slot and pushes it back; position 5 has no page there, so page 4 is the neighbour
    // and the slot after it is used.
    KX_TRY_ASSIGN(ObjRef neighbour, page_ref(at < count ? at : count - 1));
    KX_TRY_ASSIGN(auto found, find_page_parent(neighbour.num));
    parent = found.first;
    index = at < count ? found.second : found.second + 1;
  }

  KX_TRY_ASSIGN(Dict parent_dict, page_node_dict(parent.num));
  Array kids = resolved_kids(*this, parent_dict);
  // Keeps the iterator below within the array when /Kids read as shorter than the slot found, for
  // instance as empty.
  if (index > kids.size()) index = kids.size();
  kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(index), Object::from_ref(ref));
  parent_dict.set("Kids", Object::from_array(std::move(kids)));
  KX_TRY(set_object(parent.num, parent.gen, Object::from_dict(std::move(parent_dict))));

  KX_TRY_ASSIGN(Dict page_dict, page_node_dict(ref.num));
  page_dict.set("Type", name("Page"));
  page_dict.set("Parent", Object::from_ref(parent));
  KX_TRY(set_object(ref.num, ref.gen, Object::from_dict(std::move(page_dict))));

  // The parent was stored with its old /Count, so the count is corrected separately, before the
  // node is considered for splitting.
  KX_TRY(adjust_page_counts(parent, 1));
  KX_TRY(split_page_node(parent, 0));
  op.commit();
  return ref;
}

Status Document::delete_page(uint64_t index) const {
  KX_TRY_ASSIGN(ObjRef ref, page_ref(index));
  EditOpScope op(*this, kDeletePageLabel);
  KX_TRY_ASSIGN(auto found, find_page_parent(ref.num));
  const auto [parent, at] = found;
  KX_TRY_ASSIGN(Dict parent_dict, page_node_dict(parent.num));
  Array kids = resolved_kids(*this, parent_dict);
  // Only the entry in /Kids goes; the page's own object stays in the document.
  if (at < kids.size()) kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(at));
  parent_dict.set("Kids", Object::from_array(std::move(kids)));
  KX_TRY(set_object(parent.num, parent.gen, Object::from_dict(std::move(parent_dict))));
  KX_TRY(adjust_page_counts(parent, -1));
  op.commit();
  return ok_status();
}

Status Document::rearrange_pages(std::span<const uint64_t> order) const {
  const uint64_t count = page_count();
  for (uint64_t e : order) {
    if (e >= count) {
      return Error::invalid_argument("page " + std::to_string(e + 1) + " does not exist (the document has " +
                                     std::to_string(count) + " pages)");
    }
  }
  // Every page must have a reference, even one that `order` leaves out; a failure here returns
  // before an operation is opened.
  std::vector<ObjRef> refs;
  refs.reserve(count);
  for (uint64_t i = 0; i < count; ++i) {
    KX_TRY_ASSIGN(ObjRef r, page_ref(i));
    refs.push_back(r);
  }
  // The records are read before anything moves: the tree they are read
  // from does not change order until the root is stored, and reading them
  // now spares a rebuild of the page list after every store.
  std::unordered_map<uint64_t, Page> records;
  for (uint64_t e : order) {
    if (records.contains(e)) continue;
    KX_TRY_ASSIGN(Page record, page(e));
    records.emplace(e, std::move(record));
  }

  EditOpScope op(*this, kRearrangePagesLabel);
  KX_TRY_ASSIGN(ObjRef root, ensure_pages_root());
  // The first use of a page keeps its object and later uses get copies. For three pages and the
  // order 2, 0, 2, the root's kids become page 2, page 0 and a copy of page 2; page 1 leaves the
  // tree, but its object remains.
  std::unordered_set<uint32_t> placed;
  Array new_kids;
  new_kids.reserve(order.size());
  for (uint64_t e : order) {
    const ObjRef ref = refs[e];
    KX_TRY_ASSIGN(Dict dict, page_node_dict(ref.num));
    settle_inherited(dict, records.at(e));
    dict.set("Type", name("Page"));
    dict.set("Parent", Object::from_ref(root));
    if (placed.insert(ref.num).second) {
      KX_TRY(set_object(ref.num, ref.gen, Object::from_dict(std::move(dict))));
      new_kids.push_back(Object::from_ref(ref));
      continue;
    }
    // The number is taken before the copy is stored because the copied annotations must name it in
    // /P.
    const ObjRef copy{allocate_object_number(), 0};
    if (dict.get("Annots")) {
      KX_TRY_ASSIGN(Array annots, copy_annotations(*this, dict, copy));
      dict.set("Annots", Object::from_array(std::move(annots)));
    }
    KX_TRY(set_object(copy.num, copy.gen, Object::from_dict(std::move(dict))));
    new_kids.push_back(Object::from_ref(copy));
  }

  KX_TRY_ASSIGN(Dict root_dict, page_node_dict(root.num));
  root_dict.set("Type", name("Pages"));
  // The count has to be read before new_kids is moved into /Kids.
  root_dict.set("Count", Object::from_int(static_cast<int64_t>(new_kids.size())));
  root_dict.set("Kids", Object::from_array(std::move(new_kids)));
  root_dict.remove("Parent");
  KX_TRY(set_object(root.num, root.gen, Object::from_dict(std::move(root_dict))));
  op.commit();
  return ok_status();
}

namespace {

// Stores every direct page dictionary found in a direct /Kids array under
// a number of its own; returns the first store error.
Status promote_direct_pages(const Document& doc, ObjRef root) {
  const XrefTable& table = doc.source().active_table();
  // Limits how many nodes are examined, leaf pages included: 200 dense and 50 sparse entries allow
  // 1274. The addition saturates instead of wrapping. `visited` stops a tree that refers back to
  // itself.
  uint64_t budget = table.dense().size() + table.sparse().size();
  budget = budget > UINT64_MAX - 1024 ? UINT64_MAX : budget + 1024;
  std::vector<ObjRef> stack{root};
  std::unordered_set<uint32_t> visited;
  while (!stack.empty()) {
    const ObjRef node = stack.back();
    stack.pop_back();
    if (budget == 0 || !visited.insert(node.num).second) continue;
    --budget;
    auto value = doc.object(node.num);
    // A node that cannot be read is passed over, so the rest of the tree still gets its pages
    // promoted.
    if (!value.ok() || !value->is_dict()) continue;
    Dict dict = *value->as_dict();
    const Array* kids = dict.get_array("Kids");
    if (!kids) continue;
    // The loop edits a copy, and the node is stored again only if a kid was replaced. Replacing in
    // place keeps the page order, whatever order the stack visits nodes in.
    Array new_kids = *kids;
    bool replaced = false;
    for (Object& kid : new_kids) {
      if (auto r = kid.as_ref()) {
        stack.push_back(*r);
        continue;
      }
      const Dict* page = kid.as_dict();
      // A direct dictionary with /Kids is an inner node, not a page; it stays direct and is not
      // descended into.
      if (!page || page->get("Kids")) continue;
      Dict copy = *page;
      if (!copy.get("Type") || !copy.get("Type")->is_name("Page")) copy.set("Type", name("Page"));
      copy.set("Parent", Object::from_ref(node));
      KX_TRY_ASSIGN(ObjRef stored, doc.add_object(Object::from_dict(std::move(copy))));
      kid = Object::from_ref(stored);
      replaced = true;
    }
    if (!replaced) continue;
    dict.set("Kids", Object::from_array(std::move(new_kids)));
    KX_TRY(doc.set_object(node.num, node.gen, Object::from_dict(std::move(dict))));
  }
  return ok_status();
}

}  // namespace

Result<ObjRef> Document::promote_page(uint64_t index) const {
  const auto refs = page_refs();
  // A page that already has a reference is answered without any edit or undo step.
  if (index < refs.size() && refs[index]) return *refs[index];
  if (index >= refs.size()) {
    // Past the last page, page_ref supplies the error. An index within the page count but beyond
    // the list is reported as a damaged tree.
    if (index >= page_count()) return page_ref(index);
    return Error::not_found("page " + std::to_string(index + 1) + " could not be loaded (damaged page tree)");
  }
  KX_TRY_ASSIGN(Dict catalog_dict, catalog());
  auto root = catalog_dict.get_ref("Pages");
  if (!root) return Error::not_found("the page tree root is not an indirect object");

  // Whatever was promoted stays, also when a later store fails.
  EditOpScope op(*this, kPromotePagesLabel);
  // This promotes the direct pages it finds across the tree, not just the one asked for. The
  // status is checked after the commit, since returning earlier would make the scope's destructor
  // roll the stores back.
  Status promoted = promote_direct_pages(*this, *root);
  op.commit();
  KX_TRY(promoted);
  // Asked again because the list read at the start predates the promotion.
  return page_ref(index);
}

}  // namespace kx
