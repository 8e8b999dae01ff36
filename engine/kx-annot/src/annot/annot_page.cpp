/*
 * Gives access to the annotations of one page by id and writes changes back to the page's /Annots
 * list. An id is either an object number or, for a dictionary lying directly in the list, a
 * synthetic number made from its position. Reads pass through lookup and hand out copies; writes
 * pass through object_number, which first turns direct dictionaries into objects. After a change
 * to the list table_ is replaced, so references into the old table must not be kept. Promotions
 * and appearance marks live in mutex-guarded tables for the whole process, keyed by document
 * identity, until evict_annot_caches drops them.
 */
#include "kx/annot/annot_page.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "annot_edit.h"
#include "kx/annot/appearance_font.h"
#include "kx/annot/pdf_values.h"

namespace kx {
namespace {

// (document identity, page index, synthetic id) -> the promoted object number.
struct PromotionMap {
  std::mutex mutex;
  // The identity is the first part of the key, so the entries of one document lie side by side and
  // eviction can erase them as one range.
  std::map<std::tuple<uint64_t, uint64_t, AnnotId>, uint32_t> numbers;
};

PromotionMap& promotions() {
  static PromotionMap map;
  return map;
}

// Sets of annotation ids per document. Each method takes the lock itself, so none may call
// another: the mutex is not recursive.
struct MarkTable {
  std::mutex mutex;
  std::unordered_map<uint64_t, std::unordered_set<AnnotId>> marks;

  void mark(uint64_t doc, AnnotId id) {
    const std::lock_guard lock(mutex);
    marks[doc].insert(id);
  }
  void clear(uint64_t doc, AnnotId id) {
    const std::lock_guard lock(mutex);
    const auto it = marks.find(doc);
    if (it == marks.end()) return;
    it->second.erase(id);
    // An empty set is dropped, so documents without marks take no space.
    if (it->second.empty()) marks.erase(it);
  }
  bool has(uint64_t doc, AnnotId id) {
    const std::lock_guard lock(mutex);
    const auto it = marks.find(doc);
    return it != marks.end() && it->second.contains(id);
  }
  void evict(uint64_t doc) {
    const std::lock_guard lock(mutex);
    marks.erase(doc);
  }
};

MarkTable& engine_marks() {
  static MarkTable table;
  return table;
}

MarkTable& caller_marks() {
  static MarkTable table;
  return table;
}

bool is_synthetic(AnnotId id) { return id >= kSyntheticIdBase; }

// Looks at /Subtype as it stands, without resolving a reference.
bool is_popup(const Dict& dict) {
  const Object* subtype = dict.get("Subtype");
  return subtype != nullptr && subtype->is_name("Popup");
}

}  // namespace

Result<AnnotPage> AnnotPage::open(const DocProvider& provider, uint64_t page_index) {
  KX_TRY_ASSIGN(PageAnnotsPtr table, PageAnnots::cached(provider, page_index));
  return AnnotPage(provider, page_index, std::move(table));
}

Result<PageAnnotsPtr> AnnotPage::current_table() const { return PageAnnots::cached(*provider_, page_index_); }

// Lists the held table in page order, leaving out pop-ups and references that lead to no
// dictionary. A reference that occurs twice is reported once.
std::vector<AnnotId> AnnotPage::annot_ids() const {
  std::vector<AnnotId> ids;
  std::unordered_set<uint32_t> taken;
  const std::vector<Object>& items = table_->annots();
  for (size_t i = 0; i < items.size(); ++i) {
    if (const Dict* dict = items[i].as_dict()) {
      // The id encodes the position i, so skipped items must still advance the index.
      const std::optional<AnnotId> id = synthetic_id(i);
      if (id && !is_popup(*dict)) ids.push_back(*id);
      continue;
    }
    const auto ref = items[i].as_ref();
    if (!ref || !taken.insert(ref->num).second) continue;
    Result<Object> value = provider_->object(ref->num, ref->gen);
    if (!value.ok()) continue;
    const Dict* dict = value->dict_like();
    if (dict != nullptr && !is_popup(*dict)) ids.push_back(ref->num);
  }
  return ids;
}

// Sorts an id into an object listed by the page, a direct dictionary of which a copy is returned,
// or not on the page. The other methods rely on this for the meaning of an id.
AnnotLookup AnnotPage::lookup(AnnotId id) const {
  if (!is_synthetic(id)) {
    if (table_->holds(id)) return {AnnotLookup::Indirect, id, {}};
    // The page may have gained annotations since table_ was taken, so the current table is asked
    // before giving up.
    Result<PageAnnotsPtr> now = current_table();
    if (now.ok() && (*now)->holds(id)) return {AnnotLookup::Indirect, id, {}};
    return {};
  }
  // A synthetic id depends on positions, so it is judged against the current list alone.
  Result<PageAnnotsPtr> now = current_table();
  if (!now.ok()) return {};
  const PageAnnots& table = **now;
  std::optional<uint32_t> promoted;
  {
    PromotionMap& map = promotions();
    const std::lock_guard lock(map.mutex);
    const auto it = map.numbers.find({provider_->identity(), page_index_, id});
    if (it != map.numbers.end()) promoted = it->second;
  }
  // A noted promotion counts just while the page still lists its number. Otherwise the id is read
  // as a position again, where a direct dictionary may stand.
  if (promoted && table.holds(*promoted)) return {AnnotLookup::Indirect, *promoted, {}};
  // The base plus 3 means the fourth item. The bounds test below matters because the list may have
  // become shorter.
  const size_t position = id - kSyntheticIdBase;
  if (position < table.annots().size()) {
    if (const Dict* dict = table.annots()[position].as_dict()) return {AnnotLookup::Direct, 0, *dict};
  }
  return {};
}

// An id that is still direct, or not on the page, comes back unchanged.
AnnotId AnnotPage::current_id(AnnotId id) const {
  const AnnotLookup found = lookup(id);
  return found.kind == AnnotLookup::Indirect ? found.num : id;
}

namespace {

Error not_on_page(AnnotId id, uint64_t page_index) {
  // Page indexes count from 0, while the message counts from 1.
  return Error::not_found("annotation " + std::to_string(id) + " is not on page " + std::to_string(page_index + 1));
}

}  // namespace

Result<Dict> AnnotPage::annot_dict(AnnotId id) const {
  KX_TRY_ASSIGN(const Object value, annot_value(id));
  // The pointer cannot be null, as annot_value fails for a value without a dictionary. The result
  // is a copy, so changes to it must be stored.
  return *value.dict_like();
}

Result<Object> AnnotPage::annot_value(AnnotId id) const {
  AnnotLookup found = lookup(id);
  switch (found.kind) {
    case AnnotLookup::Indirect: {
      Result<Object> value = provider_->object(found.num, 0);
      if (!value.ok() || value->dict_like() == nullptr) {
        return Error::not_found("annotation " + std::to_string(id) + " is not a dictionary");
      }
      return value;
    }
    case AnnotLookup::Direct:
      return Object::from_dict(std::move(found.dict));
    case AnnotLookup::NotOnPage:
      break;
  }
  return not_on_page(id, page_index_);
}

uint16_t AnnotPage::reference_generation(uint32_t num) const {
  for (const Object& item : table_->annots()) {
    if (const std::optional<ObjRef> ref = item.as_ref(); ref && ref->num == num) return ref->gen;
  }
  return 0;
}

// Returns the number to write to, promoting the page's direct dictionaries when the id still names
// one. It can therefore edit the document, which is why callers that change more wrap it in their
// own operation.
Result<uint32_t> AnnotPage::object_number(AnnotId id) {
  const AnnotLookup found = lookup(id);
  if (found.kind == AnnotLookup::Indirect) return found.num;
  if (found.kind == AnnotLookup::NotOnPage) return not_on_page(id, page_index_);

  KX_TRY_ASSIGN(const PageAnnotsPtr table, current_table());
  const std::vector<Object>& items = table->annots();
  const bool any_direct = std::any_of(items.begin(), items.end(), [](const Object& o) { return o.is_dict(); });
  if (any_direct) {
    // Every direct dictionary at once, pop-ups included, so that ids handed
    // out for the others stay valid; a failure takes all of it back.
    ProviderOp op(*provider_, kPromoteAnnotsLabel);
    std::vector<Object> promoted_items;
    promoted_items.reserve(items.size());
    std::vector<std::pair<AnnotId, uint32_t>> noted;
    for (size_t i = 0; i < items.size(); ++i) {
      if (!items[i].is_dict()) {
        // Items are replaced one for one, so positions, and the synthetic ids made from them, keep
        // their meaning.
        promoted_items.push_back(items[i]);
        continue;
      }
      // A failure leaves the loop before the commit, and the operation then undoes the objects
      // already added.
      KX_TRY_ASSIGN(const ObjRef ref, provider_->add_object(items[i]));
      promoted_items.push_back(Object::from_ref(ref));
      if (const std::optional<AnnotId> synthetic = synthetic_id(i)) noted.emplace_back(*synthetic, ref.num);
    }
    KX_TRY(set_annots(std::move(promoted_items)));
    op.commit();
    // Noted after the commit, so that a promotion that was taken back leaves no entry pointing at
    // a lost object.
    PromotionMap& map = promotions();
    const std::lock_guard lock(map.mutex);
    for (const auto& [synthetic, num] : noted) map.numbers[{provider_->identity(), page_index_, synthetic}] = num;
  }
  // The second lookup goes through the promotion map and checks that the new number really is on
  // the page.
  const AnnotLookup again = lookup(id);
  if (again.kind == AnnotLookup::Indirect) return again.num;
  return Error::other("annotation " + std::to_string(id) + " could not be made indirect");
}

Result<bool> AnnotPage::has_entry(AnnotId id, std::string_view key) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  const Object* value = dict.get(key);
  return value != nullptr && !value->is_null();
}

Result<std::string> AnnotPage::text_entry(AnnotId id, std::string_view key) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  return object_text(provider_->get_resolved(dict, key));
}

Status AnnotPage::set_text_entry(AnnotId id, std::string_view key, std::string_view text, bool mark) {
  KX_TRY_ASSIGN(Dict dict, annot_dict(id));
  dict.set(key, encode_text_string(text));
  // The marked form also records the appearance as the engine's own, for entries that call for it.
  return mark ? store_dict_marked(id, std::move(dict)) : store_dict(id, std::move(dict));
}

// A missing, non-string or unreadable date gives 0, so callers cannot tell these from the epoch
// itself.
Result<int64_t> AnnotPage::date_entry(AnnotId id, std::string_view key) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  const Object value = provider_->get_resolved(dict, key);
  const auto text = value.as_string();
  if (!text) return int64_t{0};
  return parse_pdf_date(*text).value_or(0);
}

Status AnnotPage::set_date_entry(AnnotId id, std::string_view key, int64_t seconds) {
  KX_TRY_ASSIGN(Dict dict, annot_dict(id));
  // A negative time stands for now.
  dict.set(key, encode_text_string(pdf_date(seconds < 0 ? now_seconds() : seconds)));
  return store_dict(id, std::move(dict));
}

Result<AnnotType> AnnotPage::annot_type(AnnotId id) const {
  KX_TRY_ASSIGN(const Object value, annot_value(id));
  return annot_subtype(*provider_, *value.dict_like());
}

// Writes the whole dictionary back. The number is returned because a promotion may have given the
// annotation one that differs from id.
Result<uint32_t> AnnotPage::store(AnnotId id, Dict dict) {
  KX_TRY_ASSIGN(const uint32_t num, object_number(id));
  KX_TRY(provider_->set_object(num, 0, Object::from_dict(std::move(dict))));
  // Tells the provider that the page changed, since the edit went to the annotation's object and
  // not to the page's.
  provider_->touch_page(page_index_);
  return num;
}

Status AnnotPage::store_dict(AnnotId id, Dict dict) {
  KX_TRY(store(id, std::move(dict)));
  return ok_status();
}

Status AnnotPage::store_dict_marked(AnnotId id, Dict dict) {
  KX_TRY_ASSIGN(const uint32_t num, store(id, std::move(dict)));
  // The mark is set under the object number, after the write has succeeded, so a failed store
  // leaves the marks alone.
  mark_engine_appearance(*provider_, num);
  return ok_status();
}

std::vector<Object> AnnotPage::annots_array() const {
  Result<PageAnnotsPtr> now = current_table();
  return now.ok() ? (*now)->annots() : table_->annots();
}

// For a list whose set of ids is not at hand.
Status AnnotPage::set_annots(std::vector<Object> items) { return write_annots(std::move(items), std::nullopt); }

// Writes the page's list and installs a matching table. It opens no operation of its own.
Status AnnotPage::write_annots(std::vector<Object> items, std::optional<IdSet> ids) {
  KX_TRY_ASSIGN(const ObjRef page_ref, provider_->page_object(page_index_));
  KX_TRY_ASSIGN(const PageAnnotsPtr table, current_table());
  Page fresh = table->page();
  // A direct array in the page itself: an /Annots array object may be
  // shared by other pages, which must not gain this page's annotations.
  fresh.dict.set("Annots", Object::from_array(items));
  // The list is copied into the page dictionary above and moved into the table after this write,
  // so a failure here leaves table_ as it was.
  KX_TRY(provider_->set_dict(page_ref.num, page_ref.gen, fresh.dict));
  provider_->touch_page(page_index_);
  // The table follows the context's own edit without reading the page again.
  fresh.annots = std::move(items);
  fresh.reference = page_ref;
  table_ = PageAnnots::written(*provider_, *table, std::move(fresh), std::move(ids));
  return ok_status();
}

// Adds one reference without opening an operation; callers wrap it so that related edits undo
// together.
Status AnnotPage::append_ref_unwrapped(ObjRef ref) {
  KX_TRY_ASSIGN(const ObjRef page_ref, provider_->page_object(page_index_));
  KX_TRY_ASSIGN(PageAnnotsPtr base, current_table());
  // A page holding its own /Annots array takes the reference in place, one
  // item per undo step: adding many annotations one by one stays linear.
  const Object* annots = base->page().dict.get("Annots");
  // Appending in place needs an array that belongs to this page object. One reached through a
  // reference, or a table read under another page reference, takes the full rewrite.
  if (annots != nullptr && annots->is_array() && base->page().reference == page_ref) {
    KX_TRY_ASSIGN(const bool appended,
                  provider_->append_array_item(page_ref.num, page_ref.gen, "Annots", Object::from_ref(ref)));
    // The provider may decline without an error, and the full rewrite then does the work.
    if (appended) {
      provider_->touch_page(page_index_);
      // Only the cache and `base` may hold it for it to grow in place.
      if (table_ == base) table_.reset();
      table_ = PageAnnots::appended(*provider_, std::move(base), ref);
      return ok_status();
    }
  }
  // Otherwise the whole list is written as the page's own direct array.
  std::vector<Object> items;
  items.reserve(base->annots().size() + 1);
  items.insert(items.end(), base->annots().begin(), base->annots().end());
  items.push_back(Object::from_ref(ref));
  // The known ids are extended by the new one and passed on with the list.
  IdSet ids = base->ids();
  ids.insert(ref.num);
  base.reset();
  return write_annots(std::move(items), std::move(ids));
}

Status AnnotPage::append_annot_ref(ObjRef ref) {
  ProviderOp op(*provider_, kEditLabel);
  KX_TRY(append_ref_unwrapped(ref));
  op.commit();
  return ok_status();
}

// Adding the object and listing it form one operation, so a failure leaves no object that the page
// does not list.
Result<AnnotId> AnnotPage::add_annot(Dict dict) {
  ProviderOp op(*provider_, kEditLabel);
  // /P points back to the page, and is left out when the table has no reference for it.
  if (const std::optional<ObjRef> page_ref = table_->page().reference) dict.set("P", Object::from_ref(*page_ref));
  KX_TRY_ASSIGN(const ObjRef ref, provider_->add_object(Object::from_dict(std::move(dict))));
  KX_TRY(append_ref_unwrapped(ref));
  op.commit();
  // Marked after the commit, so a failed addition leaves no mark.
  mark_engine_appearance(*provider_, ref.num);
  return AnnotId{ref.num};
}

// Engine and caller marks are kept in separate tables, so setting one kind leaves the other as it
// is.
void mark_engine_appearance(const DocProvider& provider, AnnotId id) { engine_marks().mark(provider.identity(), id); }
void clear_engine_appearance(const DocProvider& provider, AnnotId id) {
  engine_marks().clear(provider.identity(), id);
}
bool has_engine_appearance(const DocProvider& provider, AnnotId id) {
  return engine_marks().has(provider.identity(), id);
}
void mark_caller_appearance(const DocProvider& provider, AnnotId id) { caller_marks().mark(provider.identity(), id); }
void clear_caller_appearance(const DocProvider& provider, AnnotId id) {
  caller_marks().clear(provider.identity(), id);
}
bool has_caller_appearance(const DocProvider& provider, AnnotId id) {
  return caller_marks().has(provider.identity(), id);
}

namespace {

struct EvictorList {
  std::mutex mutex;
  std::vector<void (*)(uint64_t)> evictors;
};

EvictorList& evictor_list() {
  static EvictorList* list = new EvictorList;  // used until the process ends
  return *list;
}

}  // namespace

// Adding the same function again has no effect, so each one runs once per eviction.
void add_annot_cache_evictor(void (*evict)(uint64_t identity)) {
  EvictorList& list = evictor_list();
  const std::lock_guard lock(list.mutex);
  if (std::find(list.evictors.begin(), list.evictors.end(), evict) == list.evictors.end()) {
    list.evictors.push_back(evict);
  }
}

// Drops what the process remembers about one document: fonts, the registered caches, both kinds of
// marks and the promotions. Synthetic ids promoted earlier no longer lead to their objects
// afterwards.
void evict_annot_caches(uint64_t identity) {
  evict_appearance_fonts(identity);
  std::vector<void (*)(uint64_t)> evictors;
  {
    // Copied so that no evictor runs under this lock.
    EvictorList& list = evictor_list();
    const std::lock_guard lock(list.mutex);
    evictors = list.evictors;
  }
  for (void (*evict)(uint64_t) : evictors) evict(identity);
  engine_marks().evict(identity);
  caller_marks().evict(identity);
  PromotionMap& map = promotions();
  const std::lock_guard lock(map.mutex);
  // Zero is the smallest page index and id, so this finds the document's first entry, or the place
  // where it would be. When there is none, first equals last and nothing is erased.
  const auto first = map.numbers.lower_bound({identity, 0, 0});
  auto last = first;
  while (last != map.numbers.end() && std::get<0>(last->first) == identity) ++last;
  map.numbers.erase(first, last);
}

}  // namespace kx
