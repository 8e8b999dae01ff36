#include <list>
#include <map>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "default_colours.h"
#include "kx/annot/annot_page.h"
#include "kx/annot/appearance_generators.h"
#include "kx/core/document.h"
#include "kx/render/kept_snapshots.h"
#include "kx/render/page_snapshot.h"

namespace kx {

namespace {

// What an entry is counted as beside its content bytes (the record, the
// resource dictionary, the map and list nodes).
constexpr size_t kEntryOverhead = 256;

// The bytes of the streams held directly in a value (appearance text keeps
// its font programs in its resources until they are stored), 8 levels deep.
size_t direct_stream_bytes(const Object& value, int depth) {
  if (depth > 8) return 0;
  size_t bytes = 0;
  if (const Stream* stream = value.as_stream()) bytes += stream->data.size();
  if (const Array* items = value.as_array()) {
    for (const Object& item : *items) bytes += direct_stream_bytes(item, depth + 1);
  } else if (const Dict* dict = value.dict_like()) {
    for (const DictEntry& e : *dict) bytes += direct_stream_bytes(e.value, depth + 1);
  }
  return bytes;
}

size_t appearance_bytes(const std::optional<SynthesisedAppearance>& ap) {
  if (!ap) return kEntryOverhead;
  const size_t resources = ap->resources ? direct_stream_bytes(Object::from_dict(*ap->resources), 0) : 0;
  // The content twice once the finished form is kept beside it.
  const size_t form = ap->form.is_stream() ? ap->content.size() : 0;
  return kEntryOverhead + ap->content.size() + form + resources;
}

// A stamp of the edits of the objects an annotation's entries lead to (its
// border style, a colour or its rectangle may be objects of their own),
// which the page revision does not follow: 0 while the document has none.
// Keys that lead away from the annotation (its page, pop-up, parent) are
// not followed; at most kMaxReachedObjects objects are.
constexpr size_t kMaxReachedObjects = 256;

uint64_t reached_edits(const Document& doc, const Dict& annot) {
  if (!doc.is_modified()) return 0;
  std::vector<ObjRef> pending;
  for (const DictEntry& e : annot) {
    if (!SnapshotWalk::skipped_key(e.key.view())) SnapshotWalk::collect_references(e.value, 1, pending);
  }
  uint64_t stamp = 0;
  std::unordered_set<uint32_t> visited;
  while (!pending.empty() && visited.size() < kMaxReachedObjects) {
    const ObjRef ref = pending.back();
    pending.pop_back();
    if (!visited.insert(ref.num).second) continue;
    stamp = (stamp ^ (doc.edit_stamp(ref.num, ref.gen) * 0x9e3779b97f4a7c15ull + ref.num)) * 0x100000001b3ull;
    if (Result<Object> value = doc.object(ref.num)) SnapshotWalk::collect_references(*value, 0, pending);
  }
  return stamp;
}

// The renderer's appearances, one entry per (document, annotation object),
// valid for the page revision it was made at and the edits of the objects
// the annotation leads to: the annotation dictionary is among what a page's
// revision depends on, so editing it, what it refers to, or anything else
// the page draws, makes the next ask generate afresh. Both render roads ask
// through it, so a rebuilt display list and a direct render after it take
// the appearances already made. Least recently used entries go first past
// the budget; a closing document's go through `evict_annot_caches`.
class HookAppearanceCache {
 public:
  using Value = std::shared_ptr<const std::optional<SynthesisedAppearance>>;

  Value find(uint64_t doc, ObjRef ref, uint64_t page, uint64_t revision, uint64_t reached) {
    const std::lock_guard lock(mutex_);
    const auto it = entries_.find({doc, ref.num});
    if (it == entries_.end() || it->second.gen != ref.gen || it->second.page != page ||
        it->second.revision != revision || it->second.reached != reached) {
      ++misses_;
      return nullptr;
    }
    ++hits_;
    lru_.splice(lru_.begin(), lru_, it->second.used);
    return it->second.value;
  }

  void store(uint64_t doc, ObjRef ref, uint64_t page, uint64_t revision, uint64_t reached, Value value) {
    const size_t bytes = appearance_bytes(*value);
    const std::lock_guard lock(mutex_);
    const Key key{doc, ref.num};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
      lru_.push_front(key);
      it = entries_.emplace(key, Entry{}).first;
      it->second.used = lru_.begin();
    } else {
      bytes_ -= it->second.bytes;
      lru_.splice(lru_.begin(), lru_, it->second.used);
    }
    Entry& e = it->second;
    e.gen = ref.gen;
    e.page = page;
    e.revision = revision;
    e.reached = reached;
    e.value = std::move(value);
    e.bytes = bytes;
    bytes_ += bytes;
    while ((bytes_ > kHookAppearanceCacheBytes || entries_.size() > kHookAppearanceCacheEntries) &&
           lru_.size() > 1) {
      erase(entries_.find(lru_.back()));
    }
  }

  void evict(uint64_t doc) {
    const std::lock_guard lock(mutex_);
    auto it = entries_.lower_bound({doc, 0});
    while (it != entries_.end() && it->first.first == doc) it = erase(it);
  }

  HookAppearanceCacheStats stats() const {
    const std::lock_guard lock(mutex_);
    return {entries_.size(), bytes_, hits_, misses_};
  }

 private:
  using Key = std::pair<uint64_t, uint32_t>;
  struct Entry {
    uint16_t gen = 0;
    uint64_t page = 0;
    uint64_t revision = 0;
    uint64_t reached = 0;
    Value value;
    size_t bytes = 0;
    std::list<Key>::iterator used;
  };

  std::map<Key, Entry>::iterator erase(std::map<Key, Entry>::iterator it) {
    bytes_ -= it->second.bytes;
    lru_.erase(it->second.used);
    return entries_.erase(it);
  }

  mutable std::mutex mutex_;
  std::map<Key, Entry> entries_;
  std::list<Key> lru_;  // most recently used first
  size_t bytes_ = 0;
  uint64_t hits_ = 0;
  uint64_t misses_ = 0;
};

HookAppearanceCache& hook_cache() {
  static HookAppearanceCache* cache = new HookAppearanceCache;  // used until the process ends
  return *cache;
}

// The kept page copies hold what the hook gave: they go with its entries.
void evict_hook_appearances(uint64_t identity) {
  hook_cache().evict(identity);
  forget_kept_snapshots(identity);
}

// A dictionary written straight into /Annots has no object to be known by:
// it is generated on every ask. The renderer reads the page's revision
// before it asks, so an edit meanwhile moves the page past what is stored.
std::optional<SynthesisedAppearance> cached_appearance_for(const Document& doc, const AppearanceAsk& ask,
                                                           const Dict& annot) {
  if (!ask.reference) return appearance_for(doc, annot);
  const ObjRef ref = *ask.reference;
  const uint64_t reached = reached_edits(doc, annot);
  HookAppearanceCache::Value kept = hook_cache().find(doc.id(), ref, ask.page_index, ask.page_revision, reached);
  if (kept) {
    if (!*kept || (*kept)->form.is_stream()) return *kept;
    // Asked again: kept from now on with its finished form, so that later
    // page copies store the one stream instead of building their own (a
    // first ask, often the only one, builds none).
    auto with_form = std::make_shared<std::optional<SynthesisedAppearance>>(**kept);
    (*with_form)->form = synthesised_form_stream(**with_form);
    hook_cache().store(doc.id(), ref, ask.page_index, ask.page_revision, reached, with_form);
    return *with_form;
  }
  auto made = std::make_shared<const std::optional<SynthesisedAppearance>>(appearance_for(doc, annot));
  hook_cache().store(doc.id(), ref, ask.page_index, ask.page_revision, reached, made);
  return *made;
}

}  // namespace

std::optional<SynthesisedAppearance> appearance_for(const Document& doc, const Dict& annot) {
  const DocumentProvider provider(doc);
  std::optional<GeneratedAppearance> ap = generate_appearance(provider, annot);
  if (!ap) return std::nullopt;
  SynthesisedAppearance out;
  out.bbox = {ap->bbox.x0, ap->bbox.y0, ap->bbox.x1, ap->bbox.y1};
  out.matrix = {ap->matrix.a, ap->matrix.b, ap->matrix.c, ap->matrix.d, ap->matrix.e, ap->matrix.f};
  if (!ap->resources.empty()) out.resources = std::move(ap->resources);
  out.content.assign(ap->content.begin(), ap->content.end());
  return out;
}

void install_appearance_hook() {
  static std::once_flag once;
  std::call_once(once, [] {
    add_annot_cache_evictor(evict_hook_appearances);
    register_appearance_synthesiser(std::make_shared<const AppearanceSynthesiser>(cached_appearance_for));
    register_synthesised_default_colour(std::make_shared<const SynthesisedDefaultColour>(&default_annotation_colour));
  });
}

HookAppearanceCacheStats hook_appearance_cache_stats() { return hook_cache().stats(); }

}  // namespace kx
