#include "kx/annot/page_annots.h"

#include <algorithm>

namespace kx {
namespace {

struct CacheEntry {
  CacheKey key;
  // Whether the table is known to be the page's at `key`; otherwise (read
  // while the document changed) it is checked against its sources first.
  bool exact = false;
  uint64_t page_index = 0;
  // Changed only under the cache's lock, and only while no one but the
  // cache and the one caller growing it holds it.
  std::shared_ptr<PageAnnots> table;
  // What the table's page was read from, as of `key`.
  std::shared_ptr<const PageSources> sources;
};

struct TableCache {
  std::mutex mutex;
  std::vector<CacheEntry> entries;  // oldest first

  // Caller holds the lock.
  CacheEntry* find(uint64_t doc_id, uint64_t page_index) {
    for (CacheEntry& e : entries) {
      if (e.key.doc_id == doc_id && e.page_index == page_index) return &e;
    }
    return nullptr;
  }
  // Files the table in place of the page's earlier one.
  void file(CacheEntry entry) {
    const std::lock_guard lock(mutex);
    std::erase_if(entries, [&](const CacheEntry& e) {
      return e.key.doc_id == entry.key.doc_id && e.page_index == entry.page_index;
    });
    if (entries.size() >= kPageTableCacheSize) entries.erase(entries.begin());
    entries.push_back(std::move(entry));
  }
};

TableCache& table_cache() {
  static TableCache cache;
  return cache;
}

// The sources with their stamps of now, when there are sources.
std::shared_ptr<const PageSources> restamped(const DocProvider& provider,
                                             const std::shared_ptr<const PageSources>& sources) {
  if (!sources) return nullptr;
  return std::make_shared<const PageSources>(provider.restamp(*sources));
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

PageAnnots::PageAnnots(Page page, std::shared_ptr<const PageSources> sources)
    : page_(std::move(page)), sources_(std::move(sources)) {
  own_annots_array();
  for (const Object& item : page_.annots) {
    if (const auto ref = item.as_ref()) ids_.insert(ref->num);
  }
}

PageAnnots::PageAnnots(Page page, IdSet ids, std::shared_ptr<const PageSources> sources)
    : page_(std::move(page)), ids_(std::move(ids)), sources_(std::move(sources)) {
  own_annots_array();
}

void PageAnnots::own_annots_array() {
  if (Object* annots = page_.dict.get_mut("Annots"); annots != nullptr && annots->is_array()) {
    *annots = Object::from_array(*annots->as_array());
  }
}

Result<PageAnnotsPtr> PageAnnots::cached(const DocProvider& provider, uint64_t page_index) {
  const std::optional<CacheKey> key = provider.cache_key();
  TableCache& cache = table_cache();
  if (key) {
    PageAnnotsPtr candidate;
    std::shared_ptr<const PageSources> sources;
    {
      const std::lock_guard lock(cache.mutex);
      if (const CacheEntry* e = cache.find(key->doc_id, page_index)) {
        if (e->exact && e->key == *key) return PageAnnotsPtr(e->table);
        candidate = e->table;
        sources = e->sources;
      }
    }
    // Filed before later edits: still the page's table when none of them
    // touched what its page was read from (checked without the lock).
    if (candidate && sources && provider.sources_current(*sources)) {
      if (provider.cache_key() == key) {
        const std::lock_guard lock(cache.mutex);
        CacheEntry* e = cache.find(key->doc_id, page_index);
        if (e != nullptr && e->table == candidate) {
          e->key = *key;
          e->exact = true;
        }
      }
      return candidate;
    }
  }
  std::optional<PageSources> read_from;
  KX_TRY_ASSIGN(Page page, provider.page_with_sources(page_index, read_from));
  std::shared_ptr<const PageSources> sources;
  if (read_from) sources = std::make_shared<const PageSources>(std::move(*read_from));
  auto table = std::make_shared<PageAnnots>(std::move(page), sources);
  if (!key) return PageAnnotsPtr(std::move(table));
  // An edit while the page was read would file the old page under the new
  // key: such a table is kept only with sources to check it by later.
  const bool exact = provider.cache_key() == key;
  if (!exact && !sources) return PageAnnotsPtr(std::move(table));
  cache.file(CacheEntry{*key, exact, page_index, table, std::move(sources)});
  return PageAnnotsPtr(std::move(table));
}

PageAnnotsPtr PageAnnots::appended(const DocProvider& provider, PageAnnotsPtr table, ObjRef ref) {
  const uint64_t page_index = table->page().index;
  const std::optional<CacheKey> key = provider.cache_key();
  std::shared_ptr<const PageSources> sources = restamped(provider, table->sources_);
  TableCache& cache = table_cache();
  if (key) {
    const std::lock_guard lock(cache.mutex);
    CacheEntry* e = cache.find(key->doc_id, page_index);
    // Held by the cache and the caller alone: no one else can take it while
    // the cache is locked.
    if (e != nullptr && e->table == table && table.use_count() == 2) {
      e->table->append_reference(ref);
      e->key = *key;
      e->exact = true;
      e->sources = std::move(sources);
      return table;
    }
  }
  auto grown = std::make_shared<PageAnnots>(table->page(), table->ids(), table->sources_);
  table.reset();
  grown->append_reference(ref);
  if (key) cache.file(CacheEntry{*key, true, page_index, grown, std::move(sources)});
  return PageAnnotsPtr(std::move(grown));
}

PageAnnotsPtr PageAnnots::written(const DocProvider& provider, const PageAnnots& table, Page page,
                                  std::optional<IdSet> ids) {
  const uint64_t page_index = page.index;
  auto fresh = ids ? std::make_shared<PageAnnots>(std::move(page), std::move(*ids), table.sources_)
                   : std::make_shared<PageAnnots>(std::move(page), table.sources_);
  if (const std::optional<CacheKey> key = provider.cache_key()) {
    table_cache().file(CacheEntry{*key, true, page_index, fresh, restamped(provider, table.sources_)});
  }
  return PageAnnotsPtr(std::move(fresh));
}

std::shared_ptr<const PageAnnots::ReplyIndex> PageAnnots::replies(const DocProvider& provider) const {
  const std::optional<CacheKey> key = provider.cache_key();
  const std::lock_guard lock(replies_mutex_);
  if (replies_ && key && replies_key_ == key) return replies_;
  auto index = std::make_shared<ReplyIndex>();
  std::unordered_set<uint32_t> seen;
  for (const Object& item : page_.annots) {
    const auto ref = item.as_ref();
    if (!ref || !seen.insert(ref->num).second) continue;
    const std::optional<Dict> dict = provider.object_dict(ref->num, ref->gen);
    if (!dict) continue;
    if (const auto parent = dict->get_ref("IRT")) (*index)[parent->num].push_back(ref->num);
  }
  replies_ = std::move(index);
  replies_key_ = key;
  return replies_;
}

void PageAnnots::append_reference(ObjRef ref) {
  const Object item = Object::from_ref(ref);
  if (Object* annots = page_.dict.get_mut("Annots"); annots != nullptr && annots->is_array()) {
    annots->array_mut()->push_back(item);
  }
  page_.annots.push_back(item);
  ids_.insert(ref.num);
  const std::lock_guard lock(replies_mutex_);
  replies_.reset();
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
