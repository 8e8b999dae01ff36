// Storing objects and trailer entries into the edit overlay, handing out
// object numbers, and working out what a store does to the page tree.
#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <utility>

#include "kx/core/document.h"
#include "kx/core/object_update.h"
#include "kx/core/page_revisions.h"
#include "kx/core/page_tree.h"

namespace kx {
namespace {

constexpr uint32_t kMaxNumber = UINT32_MAX;

uint32_t plus_one_saturating(uint32_t n) { return n == kMaxNumber ? kMaxNumber : n + 1; }

// The file's object; one that cannot be loaded counts as null.
Object file_object(const Source& source, uint32_t num) {
  auto loaded = source.load_object(num);
  return loaded.ok() ? std::move(loaded).value() : Object::null();
}

std::optional<uint32_t> root_number(const Dict& trailer) {
  if (auto root = trailer.get_ref("Root")) return root->num;
  return std::nullopt;
}

// Whether the file's own object of that number is a page-tree dictionary:
// its stored dictionary when it has one, else the loaded object.
bool file_object_is_tree_dict(const Source& source, uint32_t num) {
  if (auto dict = source.object_dict(num)) return is_page_tree_dict(*dict);
  return is_page_tree_object(file_object(source, num));
}

// The three-way rule. `old_edit` is the overlay's value before the store;
// `untyped` is consulted only when given (stores, not replays).
PageTreeEffect classify_store(const Source& source, uint32_t num, const Object& value, std::optional<uint32_t> root,
                              const std::optional<Object>& old_edit, const std::unordered_set<uint32_t>* untyped) {
  if (root == num) return PageTreeEffect::Structural;
  PageTreeRole role = classify_page_tree_object(value);
  if (role.kind == PageTreeRole::Kind::Node) return PageTreeEffect::Structural;
  if (role.kind == PageTreeRole::Kind::Page) {
    PageTreeRole old_role = classify_page_tree_object(old_edit ? *old_edit : file_object(source, num));
    if (old_role.kind != PageTreeRole::Kind::Page) return PageTreeEffect::Structural;
    return old_role.parent == role.parent ? PageTreeEffect::PageLevel : PageTreeEffect::Structural;
  }
  const bool old_is_tree = old_edit ? is_page_tree_object(*old_edit) : file_object_is_tree_dict(source, num);
  if (old_is_tree) return PageTreeEffect::Structural;
  if (untyped && untyped->contains(num)) return PageTreeEffect::PageLevel;
  return PageTreeEffect::None;
}

}  // namespace

PageTreeEffect Document::store_effect(uint32_t num, const Object& value) const {
  std::shared_ptr<const std::unordered_set<uint32_t>> untyped;
  {
    std::shared_lock lock(page_caches_.untyped_lock);
    untyped = page_caches_.untyped_page_numbers;
  }
  return classify_store(source(), num, value, root_number(trailer()), edited_object(num), untyped.get());
}

void Document::replay_change(uint32_t num, const std::optional<Object>& value) const {
  const Source& src = source();
  const Dict& current_trailer = edit_.edited_trailer ? *edit_.edited_trailer : src.trailer();
  // A value that is not in the overlay stands for the file's object.
  const Object new_value = value ? *value : file_object(src, num);
  PageTreeEffect effect =
      classify_store(src, num, new_value, root_number(current_trailer), edit_.value_of(num), nullptr);
  apply_change(num, value, effect, false);
}

void Document::apply_change(uint32_t num, std::optional<Object> value, PageTreeEffect effect, bool record) const {
  const uint64_t stamp = bump_revision();
  if (record) edit_.record_object(num, edit_.value_of(num));
  if (value) {
    edit_.overlay.insert_or_assign(num, OverlayEntry{std::move(*value), stamp});
  } else {
    edit_.overlay.erase(num);
  }
  if (edit_.next_object_number != 0 && num >= edit_.next_object_number) {
    edit_.next_object_number = plus_one_saturating(num);
  }
  refresh_modified_locked();
  restamp_after_store(edit_, num);
  if (effect == PageTreeEffect::Structural) reset_derived_state();
  if (effect != PageTreeEffect::None) invalidate_page_tree();
}

void Document::change_array_tail(uint32_t num, std::string_view key, size_t length, std::span<const Object> items,
                                 const std::unordered_set<uint32_t>* untyped) const {
  auto it = edit_.overlay.find(num);
  if (it == edit_.overlay.end()) return;
  const Dict* dict = it->second.value.as_dict();
  const Array* array = dict != nullptr ? dict->get_array(key) : nullptr;
  if (array == nullptr || array->size() < length) return;
  const Source& src = source();
  const Dict& current_trailer = edit_.edited_trailer ? *edit_.edited_trailer : src.trailer();
  PageTreeEffect effect = PageTreeEffect::None;
  {
    const std::optional<Object> now = it->second.value;
    effect = classify_store(src, num, *now, root_number(current_trailer), now, untyped);
  }
  // Only the array's items change: unless they are a node's kids, a page
  // stays where it is and the page list stays right (adding annotations
  // one by one must not rebuild it each time).
  if (effect == PageTreeEffect::PageLevel && key != "Kids") effect = PageTreeEffect::None;
  Object value = std::move(it->second.value);
  Array& target = *value.dict_mut()->get_mut(key)->array_mut();
  target.erase(target.begin() + static_cast<std::ptrdiff_t>(length), target.end());
  target.insert(target.end(), items.begin(), items.end());
  apply_change(num, std::move(value), effect, false);
}

Status Document::set_object(uint32_t num, uint16_t gen, Object value) const {
  if (num == 0) return Error::invalid_argument("object number 0 cannot be set");
  if (num >= limits().count_limit) return Error::limit("object number beyond the document limit");
  if (value.as_ref() == std::optional<ObjRef>(ObjRef{num, gen})) {
    return Error::invalid_argument("an object cannot refer to itself");
  }
  const PageTreeEffect effect = store_effect(num, value);
  std::unique_lock lock(edit_lock_);
  const bool implicit = edit_.op_depth == 0;
  if (implicit) {
    edit_.open_pending("edit");
    edit_.op_depth = 1;
  }
  apply_change(num, std::move(value), effect, true);
  if (implicit) edit_.commit_pending();
  return {};
}

Status Document::fill_object(uint32_t num, Object value) const {
  if (num == 0) return Error::invalid_argument("object number 0 cannot be set");
  if (num >= limits().count_limit) return Error::limit("object number beyond the document limit");
  if (value.as_ref() == std::optional<ObjRef>(ObjRef{num, 0})) {
    return Error::invalid_argument("an object cannot refer to itself");
  }
  std::unique_lock lock(edit_lock_);
  apply_change(num, std::move(value), PageTreeEffect::None, false);
  return {};
}

namespace {

// Caller holds the write side: computes the next number on first use, above
// every number the file uses (objects the repair scan found, references to
// nothing included), and keeps it above the numbers the document was told
// it uses.
uint32_t& next_number(EditState& edit, const Source& source, uint32_t highest_used) {
  if (edit.next_object_number == 0) {
    uint32_t highest = source.highest_number_in_use();
    for (const auto& entry : edit.overlay) highest = std::max(highest, entry.first);
    edit.next_object_number = plus_one_saturating(highest);
  }
  edit.next_object_number = std::max(edit.next_object_number, plus_one_saturating(highest_used));
  return edit.next_object_number;
}

// Caller holds the write side: one number handed out, to this thread.
void count_handed_out(EditState& edit) {
  const std::thread::id self = std::this_thread::get_id();
  if (edit.numbers_taker != self) {
    edit.numbers_taker = self;
    edit.numbers_taker_since = edit.numbers_handed_out;
  }
  ++edit.numbers_handed_out;
}

}  // namespace

void Document::note_used_number(uint32_t num) const {
  uint32_t seen = highest_used_number_.load(std::memory_order_relaxed);
  while (num > seen && !highest_used_number_.compare_exchange_weak(seen, num, std::memory_order_acq_rel)) {
  }
}

uint32_t Document::allocate_object_number() const {
  std::unique_lock lock(edit_lock_);
  uint32_t& next = next_number(edit_, source(), highest_used_number_.load(std::memory_order_acquire));
  const uint32_t num = next;
  next = plus_one_saturating(next);
  count_handed_out(edit_);
  return num;
}

Document::NumberMark Document::number_mark() const {
  std::shared_lock lock(edit_lock_);
  return NumberMark{edit_.next_object_number, edit_.numbers_handed_out};
}

bool Document::give_back_numbers(const NumberMark& mark) const {
  std::unique_lock lock(edit_lock_);
  if (edit_.numbers_handed_out == mark.handed_out) return true;
  // Another thread's number may be held by its caller.
  if (edit_.numbers_taker != std::this_thread::get_id() || edit_.numbers_taker_since > mark.handed_out) return false;
  const uint32_t next = edit_.next_object_number;
  if (mark.next != 0 && mark.next >= next) return true;
  // A number the revert left holding an object (a fill) stays taken; with
  // no mark the next number is found again from the objects.
  for (uint32_t n = mark.next; mark.next != 0 && n < next; ++n) {
    if (edit_.overlay.contains(n)) return false;
  }
  edit_.next_object_number = mark.next;
  return true;
}

Result<ObjRef> Document::add_object(Object value) const {
  uint32_t num = 0;
  {
    std::unique_lock lock(edit_lock_);
    uint32_t& next = next_number(edit_, source(), highest_used_number_.load(std::memory_order_acquire));
    // A number the store would refuse is not handed out.
    if (next >= limits().count_limit) return Error::limit("object number beyond the document limit");
    num = next;
    next = plus_one_saturating(next);
    count_handed_out(edit_);
  }
  KX_TRY(set_object(num, 0, std::move(value)));
  return ObjRef{num, 0};
}

Result<ObjRef> Document::add_stream(Dict dict, Bytes data, bool compress) const {
  return add_object(Object::new_stream(std::move(dict), data, compress));
}

void Document::set_trailer_entry(std::string_view key, Object value) const {
  const bool is_root = key == "Root";
  std::unique_lock lock(edit_lock_);
  const bool implicit = edit_.op_depth == 0;
  if (implicit) {
    edit_.open_pending("edit");
    edit_.op_depth = 1;
  }
  Dict copy = edit_.edited_trailer ? *edit_.edited_trailer : source().trailer();
  copy.set(key, std::move(value));
  bump_revision();
  edit_.record_trailer();
  edit_.edited_trailer = std::move(copy);
  refresh_modified_locked();
  if (is_root) {
    reset_derived_state();
    invalidate_page_tree();
  }
  if (implicit) edit_.commit_pending();
}

namespace {

// The checks every store of object `num` starts with, and the page numbers
// without /Type as they stand (read before the edit lock is taken).
using UntypedPages = std::shared_ptr<const std::unordered_set<uint32_t>>;
Result<UntypedPages> checked_store_target(const Document& doc, uint32_t num) {
  if (num == 0) return Error::invalid_argument("object number 0 cannot be set");
  if (num >= doc.limits().count_limit) return Error::limit("object number beyond the document limit");
  std::shared_lock untyped_lock(doc.page_caches().untyped_lock);
  return doc.page_caches().untyped_page_numbers;
}

// The object as the file holds it for a store to change: a missing object
// reads as null, any other failure to load it is the store's error.
Result<Object> file_object_to_change(const Source& source, uint32_t num) {
  auto loaded = source.load_object(num);
  if (loaded.ok()) return std::move(loaded).value();
  if (loaded.error().kind() != ErrorKind::NotFound) return std::move(loaded).error();
  return Object();
}

// What storing `value` under `num` does to the page tree, against the
// trailer as it now stands (Document::store_effect for a caller holding the
// edit lock).
PageTreeEffect store_effect_locked(const EditState& edit, const Source& source, uint32_t num, const Object& value,
                            const std::optional<Object>& old_edit, const std::unordered_set<uint32_t>* untyped) {
  const Dict& trailer = edit.edited_trailer ? *edit.edited_trailer : source.trailer();
  return classify_store(source, num, value, root_number(trailer), old_edit, untyped);
}

}  // namespace

Status update_object(const Document& doc, uint32_t num, uint16_t gen, const std::function<Status(Object&)>& change) {
  KX_TRY_ASSIGN(const UntypedPages untyped, checked_store_target(doc, num));
  std::unique_lock lock(doc.edit_lock());
  EditState& edit = doc.edit_state_locked();
  const Source& source = doc.source();
  const std::optional<Object> old_edit = edit.value_of(num);
  Object value;
  if (old_edit) {
    value = *old_edit;
  } else {
    KX_TRY_ASSIGN(value, file_object_to_change(source, num));
  }
  KX_TRY(change(value));
  if (value.as_ref() == std::optional<ObjRef>(ObjRef{num, gen})) {
    return Error::invalid_argument("an object cannot refer to itself");
  }
  const PageTreeEffect effect = store_effect_locked(edit, source, num, value, old_edit, untyped.get());
  const bool implicit = edit.op_depth == 0;
  if (implicit) {
    edit.open_pending("edit");
    edit.op_depth = 1;
  }
  doc.apply_change(num, std::move(value), effect, true);
  if (implicit) edit.commit_pending();
  return {};
}

Result<bool> append_array_item(const Document& doc, uint32_t num, std::string_view key, Object item) {
  KX_TRY_ASSIGN(const UntypedPages untyped, checked_store_target(doc, num));
  std::unique_lock lock(doc.edit_lock());
  EditState& edit = doc.edit_state_locked();
  const Source& source = doc.source();
  const Object* edited = edit.find(num);
  Object value;
  if (edited != nullptr) {
    value = *edited;
  } else {
    KX_TRY_ASSIGN(value, file_object_to_change(source, num));
  }
  const Array* array = value.as_dict() != nullptr ? value.as_dict()->get_array(key) : nullptr;
  if (array == nullptr) return false;
  const size_t length = array->size();
  const bool implicit = edit.op_depth == 0;
  if (implicit) {
    edit.open_pending("edit");
    edit.op_depth = 1;
  }
  if (edited != nullptr && edit.record_tail(num, key, length)) {
    // Dropped first, so that the overlay's value is the array's only holder.
    value = Object();
    const Object items[] = {std::move(item)};
    doc.change_array_tail(num, key, length, items, untyped.get());
  } else {
    value.dict_mut()->get_mut(key)->array_mut()->push_back(std::move(item));
    const std::optional<Object> old_edit = edited != nullptr ? std::optional<Object>(*edited) : std::nullopt;
    const PageTreeEffect effect = store_effect_locked(edit, source, num, value, old_edit, untyped.get());
    doc.apply_change(num, std::move(value), effect, true);
  }
  if (implicit) edit.commit_pending();
  return true;
}

Status update_trailer(const Document& doc, std::string_view label, const std::function<Status(Dict&)>& change) {
  std::unique_lock lock(doc.edit_lock());
  EditState& edit = doc.edit_state_locked();
  const Dict before = edit.edited_trailer ? *edit.edited_trailer : doc.source().trailer();
  Dict after = before;
  KX_TRY(change(after));
  if (after.eq(before)) return {};
  const Object* old_root = before.get("Root");
  const Object* new_root = after.get("Root");
  const bool root_changed = (old_root == nullptr) != (new_root == nullptr) || (old_root && !old_root->equals(*new_root));
  const bool implicit = edit.op_depth == 0;
  if (implicit) {
    edit.open_pending(std::string(label));
    edit.op_depth = 1;
  }
  doc.bump_revision();
  edit.record_trailer();
  edit.edited_trailer = std::move(after);
  doc.refresh_modified_locked();
  if (root_changed) {
    doc.reset_derived_state();
    doc.invalidate_page_tree();
  }
  if (implicit) edit.commit_pending();
  return {};
}

}  // namespace kx
