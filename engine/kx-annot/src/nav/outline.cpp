#include "kx/annot/outline.h"

#include <algorithm>
#include <string>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "kx/annot/annot_type.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/pdf_values.h"
#include "kx/core/text_string.h"

namespace kx {
namespace {

bool same_coordinate(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

bool same_target(const LinkTarget& a, const LinkTarget& b) {
  return a.is_page == b.is_page && (!a.is_page || a.page == b.page) && a.uri == b.uri && same_coordinate(a.x, b.x) &&
         same_coordinate(a.y, b.y) && same_coordinate(a.zoom, b.zoom);
}

// The positive truncated value of a number, for /Count and /F.
std::optional<int64_t> truncated(const Object& value) {
  if (value.is_real() && !std::isfinite(*value.as_real())) return std::nullopt;
  return value.to_integer();
}

LinkTarget item_target(const DocProvider& provider, const Dict& item, TargetCache& cache) {
  if (item.get("Dest") != nullptr) {
    return resolve_destination(provider, provider.get_resolved(item, "Dest"), &cache).value_or(LinkTarget{});
  }
  if (const std::optional<Dict> action = provider.get_dict(item, "A")) {
    return action_target(provider, *action, 0, &cache);
  }
  return {};
}

OutlineEntry read_item(const DocProvider& provider, const Dict& item, int32_t level, TargetCache& cache) {
  OutlineEntry entry;
  entry.level = level;
  entry.target = item_target(provider, item, cache);
  const std::vector<float> colour = number_array(provider, item, "C");
  if (colour.size() == 3) {
    entry.r = std::clamp(colour[0], 0.0f, 1.0f);
    entry.g = std::clamp(colour[1], 0.0f, 1.0f);
    entry.b = std::clamp(colour[2], 0.0f, 1.0f);
  }
  const Object title = provider.get_resolved(item, "Title");
  if (const std::optional<std::string_view> s = title.as_string()) {
    entry.title = decode_text_string(*s);
  } else if (const std::optional<std::string_view> n = title.as_name()) {
    entry.title = utf8_lossy(*n);
  }
  entry.open = truncated(provider.get_resolved(item, "Count")).value_or(0) > 0;
  entry.style = static_cast<int32_t>(std::clamp<int64_t>(truncated(provider.get_resolved(item, "F")).value_or(0), 0, 3));
  return entry;
}

// Whether the stored object may be taken over or cleared as part of the
// outline: a plain dictionary that is neither the catalog nor a page nor
// some other typed object. A broken outline can link to any object, and
// only the outline's own may be overwritten.
bool outline_owned(const DocProvider& provider, ObjRef ref, const Object& value) {
  const Dict* dict = value.as_dict();
  if (dict == nullptr) return false;
  // Items carry no /Type, or (from some writers) /Outline.
  const std::optional<std::string_view> type = dict->get_name("Type");
  if (type && *type != "Outlines" && *type != "Outline") return false;
  const std::optional<ObjRef> catalog = provider.root_ref();
  if (catalog && catalog->num == ref.num) return false;
  return !provider.page_index_of(ref.num, ref.gen);
}

// Why a walk of the item tree stopped short of the end, if it did.
enum class Cut { none, repeat, depth, size };

// The item tree from the root's /First in document order (an item, then its
// descendants, then its next sibling): `visit(value, ref, level)` for every
// item that resolves to a dictionary, with its reference when it has one.
// Each referenced item is visited once; the walk stops past the limits'
// level or after their number of items and one more. A repeat drops nothing
// (the item was visited), a stop drops every item not yet visited.
template <typename Visit>
Cut walk_items(const DocProvider& provider, const Dict& root, const OutlineLimits& limits, Visit&& visit) {
  struct Pending {
    Object node;
    int32_t level;
  };
  std::vector<Pending> stack;
  if (const Object* first = root.get("First")) stack.push_back({*first, 0});
  std::unordered_set<uint32_t> seen;
  size_t visited = 0;
  Cut cut = Cut::none;
  while (!stack.empty()) {
    Pending top = std::move(stack.back());
    stack.pop_back();
    if (top.level > limits.max_level) return Cut::depth;
    if (visited > limits.max_entries) return Cut::size;
    const std::optional<ObjRef> ref = top.node.as_ref();
    if (ref && !seen.insert(ref->num).second) {
      cut = Cut::repeat;
      continue;
    }
    Result<Object> node = provider.resolve(top.node);
    if (!node.ok() || node->dict_like() == nullptr) continue;
    ++visited;
    visit(*node, ref, top.level);
    const Dict& item = *node->dict_like();
    if (const Object* next = item.get("Next")) stack.push_back({*next, top.level});
    if (const Object* first = item.get("First")) stack.push_back({*first, top.level + 1});
  }
  return cut;
}

std::string cut_text(Cut cut, const OutlineLimits& limits) {
  switch (cut) {
    case Cut::repeat: return "an item reached more than once";
    case Cut::depth: return "deeper than " + std::to_string(limits.max_level) + " levels";
    case Cut::size: return "more than " + std::to_string(limits.max_entries) + " items";
    case Cut::none: break;
  }
  return {};
}

// The old items the writer may reuse or clear, in document order: the
// referenced items of the tree the reader reads that the outline owns
// (items a broken outline borrows from elsewhere are passed through, not
// listed), and how the walk ended.
Cut old_items(const DocProvider& provider, const Dict& root, const OutlineLimits& limits, std::vector<ObjRef>& items) {
  return walk_items(provider, root, limits, [&](const Object& value, std::optional<ObjRef> ref, int32_t) {
    if (ref && outline_owned(provider, *ref, value)) items.push_back(*ref);
  });
}

Object destination_number(float v) { return number_object(std::isfinite(v) ? v : 0.0f); }

Status write_items(const DocProvider& provider, std::span<const OutlineEntry> entries,
                   std::span<const uint32_t> sources, Dict catalog, bool root_was_ref, std::optional<ObjRef> old_root,
                   const std::vector<ObjRef>& old) {
  const size_t n = entries.size();
  // Levels: the first at 0, none more than one below the item before it.
  std::vector<int32_t> level(n);
  int32_t previous = -1;
  for (size_t i = 0; i < n; ++i) {
    level[i] = std::min(previous + 1, std::max(entries[i].level, 0));
    previous = level[i];
  }
  constexpr size_t kNone = SIZE_MAX;
  std::vector<size_t> parent(n, kNone);
  std::vector<std::vector<size_t>> children(n);
  std::vector<size_t> top;
  // Each item's place among its siblings.
  std::vector<size_t> place(n, 0);
  std::vector<size_t> open_items;
  for (size_t i = 0; i < n; ++i) {
    while (open_items.size() > static_cast<size_t>(level[i])) open_items.pop_back();
    std::vector<size_t>& siblings = open_items.empty() ? top : children[open_items.back()];
    if (!open_items.empty()) parent[i] = open_items.back();
    place[i] = siblings.size();
    siblings.push_back(i);
    open_items.push_back(i);
  }
  // Descendants visible while the item is open; children come after their
  // parent, so from the last item back each child is done first.
  std::vector<int64_t> visible(n, 0);
  for (size_t i = n; i-- > 0;) {
    for (const size_t c : children[i]) visible[i] += 1 + (entries[c].open ? visible[c] : 0);
  }

  // The stored items that entries name as their sources, with what they
  // read as (targets included), read before anything is stored: names and pages resolve in the
  // document the entries were read from, and one run of resolutions keeps
  // what it read (a name tree read once, not once per item).
  struct SourceItem {
    Dict dict;
    OutlineEntry read;
  };
  std::unordered_map<uint32_t, SourceItem> source_items;
  TargetCache cache;
  if (!sources.empty()) {
    std::unordered_map<uint32_t, uint16_t> old_generations;
    for (const ObjRef& r : old) old_generations.emplace(r.num, r.gen);
    for (size_t i = 0; i < n && i < sources.size(); ++i) {
      const auto old_item = old_generations.find(sources[i]);
      if (old_item == old_generations.end() || source_items.contains(old_item->first)) continue;
      if (std::optional<Dict> dict = provider.object_dict(old_item->first, old_item->second)) {
        OutlineEntry read = read_item(provider, *dict, 0, cache);
        source_items.emplace(old_item->first, SourceItem{std::move(*dict), std::move(read)});
      }
    }
  }

  ObjRef root;
  if (root_was_ref && old_root) {
    root = *old_root;
  } else {
    KX_TRY_ASSIGN(root, provider.add_object(Object::null()));
  }
  std::vector<ObjRef> refs(n);
  for (size_t i = 0; i < n; ++i) {
    if (i < old.size()) {
      refs[i] = old[i];
    } else {
      KX_TRY_ASSIGN(refs[i], provider.add_object(Object::null()));
    }
  }
  for (size_t i = n; i < old.size(); ++i) KX_TRY(provider.set_object(old[i].num, old[i].gen, Object::null()));

  const uint64_t page_count = provider.page_count();
  for (size_t i = 0; i < n; ++i) {
    const OutlineEntry& e = entries[i];
    const std::vector<size_t>& siblings = parent[i] == kNone ? top : children[parent[i]];
    const size_t at = place[i];
    // An item written from the item it was read from starts as that item:
    // its other keys (a /Type, another program's keys) stay, and so does
    // every entry whose reading the list did not change, in its stored form
    // (a title's own encoding, a /Count of 0, /C and /F as written).
    const SourceItem* source = nullptr;
    if (i < sources.size()) {
      const auto found = source_items.find(sources[i]);
      if (found != source_items.end()) source = &found->second;
    }
    Dict item = source != nullptr ? source->dict.clone() : Dict();
    const auto put = [&item](std::string_view key, std::optional<Object> value) {
      if (value) {
        item.set(key, std::move(*value));
      } else {
        item.remove(key);
      }
    };
    const auto ref_of = [&](size_t k) { return std::optional<Object>(Object::from_ref(refs[k])); };
    if (source == nullptr || source->read.title != e.title) item.set("Title", encode_text_string(e.title));
    item.set("Parent", Object::from_ref(parent[i] == kNone ? root : refs[parent[i]]));
    put("Prev", at > 0 ? ref_of(siblings[at - 1]) : std::nullopt);
    put("Next", at + 1 < siblings.size() ? ref_of(siblings[at + 1]) : std::nullopt);
    if (!children[i].empty()) {
      item.set("First", Object::from_ref(refs[children[i].front()]));
      item.set("Last", Object::from_ref(refs[children[i].back()]));
      item.set("Count", Object::from_int(e.open ? visible[i] : -visible[i]));
    } else {
      item.remove("First");
      item.remove("Last");
      // A leaf's own /Count (a 0, say) tells nothing but the open flag it
      // was read with; a former parent's counted children it no longer has.
      if (source == nullptr || source->dict.get("First") != nullptr || source->read.open != e.open) {
        item.remove("Count");
      }
    }
    const bool keep = source != nullptr && same_target(source->read.target, e.target) &&
                      (item.get("Dest") != nullptr || item.get("A") != nullptr || item.get("SE") != nullptr);
    if (!keep) {
      item.remove("Dest");
      item.remove("A");
      item.remove("SE");
      if (e.target.uri) {
        item.set("A", dict_object_from_entries({{"S", Object::new_name("URI")}, {"URI", Object::new_string(*e.target.uri)}}));
      } else if (e.target.is_page && e.target.page < page_count) {
        KX_TRY_ASSIGN(Object dest, build_xyz_destination(provider, e.target.page, e.target.x, e.target.y, e.target.zoom));
        item.set("Dest", std::move(dest));
      }
    }
    if (source == nullptr || source->read.r != e.r || source->read.g != e.g || source->read.b != e.b) {
      put("C", e.r != 0 || e.g != 0 || e.b != 0 ? std::optional<Object>(Object::from_array(
                                                       {destination_number(e.r), destination_number(e.g), destination_number(e.b)}))
                                                 : std::nullopt);
    }
    if (source == nullptr || source->read.style != e.style) {
      put("F", (e.style & 3) != 0 ? std::optional<Object>(Object::from_int(e.style & 3)) : std::nullopt);
    }
    // An item that would be stored as it is stays untouched: an update
    // leaves it out and a number in it keeps its written form.
    if (source != nullptr && refs[i].num == sources[i] && item == source->dict) continue;
    KX_TRY(provider.set_object(refs[i].num, refs[i].gen, Object::from_dict(std::move(item))));
  }

  int64_t total = 0;
  for (const size_t t : top) total += 1 + (entries[t].open ? visible[t] : 0);
  Dict outlines = dict_from_entries({{"Type", Object::new_name("Outlines")}, {"Count", Object::from_int(total)}});
  if (!top.empty()) {
    outlines.set("First", Object::from_ref(refs[top.front()]));
    outlines.set("Last", Object::from_ref(refs[top.back()]));
  }
  KX_TRY(provider.set_object(root.num, root.gen, Object::from_dict(std::move(outlines))));
  if (!root_was_ref) {
    catalog.set("Outlines", Object::from_ref(root));
    KX_TRY(provider.set_catalog(std::move(catalog)));
  }
  return ok_status();
}

Status write_outline_unwrapped(const DocProvider& provider, std::span<const OutlineEntry> entries,
                               std::span<const uint32_t> sources, const OutlineLimits& limits) {
  KX_TRY_ASSIGN(Dict catalog, provider.catalog());
  const Object* stored_root = catalog.get("Outlines");
  std::optional<ObjRef> old_root = stored_root != nullptr ? stored_root->as_ref() : std::nullopt;
  if (old_root) {
    // A root that is another object (the catalog, a page) is replaced, not overwritten.
    KX_TRY_ASSIGN(const Object stored, provider.object(old_root->num, old_root->gen));
    if (!outline_owned(provider, *old_root, stored)) old_root.reset();
  }
  std::vector<ObjRef> old;
  if (const std::optional<Dict> root = provider.get_dict(catalog, "Outlines")) {
    // A list read from an outline that was read in part would replace the
    // part that was never read, and an empty list would remove it unseen.
    const Cut cut = old_items(provider, *root, limits, old);
    if (cut == Cut::depth || cut == Cut::size) {
      return Error::limit("the outline was read only in part (" + cut_text(cut, limits) +
                          "): changing it would drop the rest");
    }
  }
  if (entries.empty()) {
    catalog.remove("Outlines");
    if (catalog.get_name("PageMode") == "UseOutlines") catalog.remove("PageMode");
    KX_TRY(provider.set_catalog(std::move(catalog)));
    for (const ObjRef& r : old) KX_TRY(provider.set_object(r.num, r.gen, Object::null()));
    if (old_root) KX_TRY(provider.set_object(old_root->num, old_root->gen, Object::null()));
    return ok_status();
  }
  return write_items(provider, entries, sources, std::move(catalog), old_root.has_value(), old_root, old);
}

}  // namespace

std::vector<OutlineEntry> read_outline(const DocProvider& provider, std::vector<uint32_t>* sources,
                                       const OutlineLimits& limits) {
  std::vector<OutlineEntry> entries;
  if (sources != nullptr) sources->clear();
  Result<Dict> catalog = provider.catalog();
  if (!catalog.ok()) return entries;
  const std::optional<Dict> root = provider.get_dict(*catalog, "Outlines");
  if (!root) return entries;
  TargetCache cache;
  const Cut cut = walk_items(provider, *root, limits, [&](const Object& value, std::optional<ObjRef> ref, int32_t level) {
    entries.push_back(read_item(provider, *value.dict_like(), level, cache));
    if (sources != nullptr) sources->push_back(ref ? ref->num : 0);
  });
  if (cut != Cut::none) provider.warn("outline read in part: " + cut_text(cut, limits));
  return entries;
}

Status write_outline(const DocProvider& provider, std::span<const OutlineEntry> entries,
                     std::span<const uint32_t> sources, const OutlineLimits& limits) {
  ProviderOp op(provider, kEditLabel);
  KX_TRY(write_outline_unwrapped(provider, entries, sources, limits));
  op.commit();
  return ok_status();
}

}  // namespace kx
