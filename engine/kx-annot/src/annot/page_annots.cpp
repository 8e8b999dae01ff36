#include "kx/annot/page_annots.h"

#include <algorithm>

namespace kx {
namespace {

struct CacheEntry {
  CacheKey key;
  uint64_t page_index = 0;
  PageAnnotsPtr table;
};

struct TableCache {
  std::mutex mutex;
  std::vector<CacheEntry> entries;  // oldest first
};

TableCache& table_cache() {
  static TableCache cache;
  return cache;
}

bool lists_reference(const std::vector<Object>& items, ObjRef ref) {
  return std::any_of(items.begin(), items.end(), [&](const Object& item) { return item.as_ref() == ref; });
}

}  // namespace

size_t IdSet::slot_of(uint32_t num) const {
  const size_t mask = slots_.size() - 1;
  size_t i = (num * size_t{0x9E3779B1}) & mask;
  while (slots_[i] != kFree && slots_[i] != num) i = (i + 1) & mask;
  return i;
}

void IdSet::grow() {
  std::vector<uint32_t> old = std::move(slots_);
  slots_.assign(old.empty() ? 16 : old.size() * 2, kFree);
  for (const uint32_t v : old) {
    if (v != kFree) slots_[slot_of(v)] = v;
  }
}

void IdSet::insert(uint32_t num) {
  if (num == kFree) {
    has_marker_ = true;
    return;
  }
  if ((count_ + 1) * 2 > slots_.size()) grow();
  const size_t i = slot_of(num);
  if (slots_[i] == kFree) {
    slots_[i] = num;
    ++count_;
  }
}

bool IdSet::contains(uint32_t num) const {
  if (num == kFree) return has_marker_;
  return !slots_.empty() && slots_[slot_of(num)] == num;
}

PageAnnots::PageAnnots(Page page) : page_(std::move(page)) {
  for (const Object& item : page_.annots) {
    if (const auto ref = item.as_ref()) ids_.insert(ref->num);
  }
}

Result<PageAnnotsPtr> PageAnnots::cached(const DocProvider& provider, uint64_t page_index) {
  const std::optional<CacheKey> key = provider.cache_key();
  TableCache& cache = table_cache();
  if (key) {
    const std::lock_guard lock(cache.mutex);
    for (const CacheEntry& e : cache.entries) {
      if (e.key == *key && e.page_index == page_index) return e.table;
    }
  }
  KX_TRY_ASSIGN(Page page, provider.page(page_index));
  auto table = std::make_shared<const PageAnnots>(std::move(page));
  // An edit while the page was read would file the old page under the new
  // key: cache the table only when the key is still the one it was read at.
  if (!key || provider.cache_key() != key) return PageAnnotsPtr(std::move(table));
  const std::lock_guard lock(cache.mutex);
  std::erase_if(cache.entries,
                [&](const CacheEntry& e) { return e.key.doc_id == key->doc_id && e.key.revision != key->revision; });
  if (cache.entries.size() >= kPageTableCacheSize) cache.entries.erase(cache.entries.begin());
  cache.entries.push_back(CacheEntry{*key, page_index, table});
  return PageAnnotsPtr(std::move(table));
}

const PageAnnots::ReplyIndex& PageAnnots::replies(const DocProvider& provider) const {
  std::call_once(replies_once_, [&] {
    std::unordered_set<uint32_t> seen;
    for (const Object& item : page_.annots) {
      const auto ref = item.as_ref();
      if (!ref || !seen.insert(ref->num).second) continue;
      const std::optional<Dict> dict = provider.object_dict(ref->num, ref->gen);
      if (!dict) continue;
      if (const auto parent = dict->get_ref("IRT")) replies_[parent->num].push_back(ref->num);
    }
    replies_built_.store(true, std::memory_order_release);
  });
  return replies_;
}

void PageAnnots::append_reference(ObjRef ref) {
  const Object item = Object::from_ref(ref);
  if (Object* annots = page_.dict.get_mut("Annots"); annots != nullptr && annots->is_array()) {
    annots->array_mut()->push_back(item);
  }
  page_.annots.push_back(item);
  ids_.insert(ref.num);
}

std::optional<uint64_t> find_annot_page(const DocProvider& provider, ObjRef annot) {
  if (const std::optional<Dict> dict = provider.object_dict(annot.num, annot.gen)) {
    if (const auto page_ref = dict->get_ref("P")) {
      if (const auto index = provider.page_index_of(page_ref->num, page_ref->gen)) {
        Result<Page> page = provider.page(*index);
        if (page.ok() && lists_reference(page->annots, annot)) return index;
      }
    }
  }
  const uint64_t count = provider.page_count();
  for (uint64_t i = 0; i < count; ++i) {
    Result<Page> page = provider.page(i);
    if (page.ok() && lists_reference(page->annots, annot)) return i;
  }
  return std::nullopt;
}

std::vector<Object> replace_references(std::vector<Object> items, ObjRef from, ObjRef to) {
  for (Object& item : items) {
    if (item.as_ref() == from) item = Object::from_ref(to);
  }
  return items;
}

}  // namespace kx
