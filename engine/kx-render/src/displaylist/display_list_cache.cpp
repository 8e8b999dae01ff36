#include "kx/render/display_list_cache.h"

#include <string>
#include <utility>

#include "kx/render/cache_budget.h"
#include "kx/render/optional_content.h"
#include "list_cache_state.h"

namespace kx {

namespace list_cache {

State& state() {
  static State* s = new State;  // used until the process ends
  return *s;
}

void install_trimmer() {
  static std::once_flag once;
  std::call_once(once, [] { install_cache_trimmer(&trim_caches); });
}

}  // namespace list_cache

namespace {

bool same_key(const list_cache::Entry& e, uint64_t document, uint64_t page, int32_t key) {
  return e.document == document && e.page == page && e.key == key;
}

}  // namespace

Result<DisplayListPtr> page_display_list(const std::shared_ptr<const Document>& doc, uint64_t page,
                                         bool annotations_off, bool hide_widgets) {
  if (!doc) return Error::invalid_argument("no document");
  list_cache::install_trimmer();
  if (page >= doc->page_count()) return Error::invalid_argument("page " + std::to_string(page) + " out of range");
  const uint64_t revision = doc->page_revision(page);
  const uint64_t stamp = oc_state_stamp(*doc);
  const int32_t key = (annotations_off ? 1 : 0) + 2 * (hide_widgets ? 1 : 0);
  const uint64_t id = doc->id();
  list_cache::State& cache = list_cache::state();
  DisplayListPtr found;
  {
    DisplayListPtr stale;  // released after the lock
    std::lock_guard lock(cache.mutex);
    for (size_t i = 0; i < cache.entries.size(); ++i) {
      list_cache::Entry& e = cache.entries[i];
      if (!same_key(e, id, page, key)) continue;
      if (e.list->revision() == revision && e.list->oc_stamp() == stamp) {
        e.tick = next_cache_tick();
        found = e.list;
        break;
      }
      stale = std::move(e.list);
      e = std::move(cache.entries.back());
      cache.entries.pop_back();
      break;
    }
  }
  // The page revision does not follow every object the page reaches (a
  // form's own resources, say): the list's copy is checked against all of
  // them, outside the cache's lock (the check takes the document's). A
  // stale list is replaced by the build below.
  if (found && found->shows_page_of(*doc)) return found;
  KX_TRY_ASSIGN(DisplayListPtr list, DisplayList::build(doc, page, annotations_off, hide_widgets));
  const uint64_t budget = cache_budget();
  if (budget == 0) return list;
  const uint64_t size = list->memory_size();
  {
    std::vector<DisplayListPtr> replaced;  // released after the lock
    std::lock_guard lock(cache.mutex);
    for (size_t i = 0; i < cache.entries.size();) {
      if (same_key(cache.entries[i], id, page, key)) {
        replaced.push_back(std::move(cache.entries[i].list));
        cache.entries[i] = std::move(cache.entries.back());
        cache.entries.pop_back();
      } else {
        ++i;
      }
    }
    cache.entries.push_back({list, id, page, key, next_cache_tick(), size});
  }
  trim_caches(budget - budget / 8);
  return list;
}

void update_display_list_size(const DisplayList* list, uint64_t bytes) {
  list_cache::State& cache = list_cache::state();
  std::lock_guard lock(cache.mutex);
  for (list_cache::Entry& e : cache.entries) {
    if (e.list.get() == list) {
      e.size = bytes;
      return;
    }
  }
}

}  // namespace kx
