// Finding one page by the declared counts: from the root down, each node's
// /Count checked against its kids' counts, so that reaching a page reads the
// nodes on its path and their kids, not every page of the document.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "kx/core/page_tree.h"

namespace kx {
namespace {

// Above this many kids, a node with exactly one kid per declared page is
// checked at its first and last kid and the one asked for, not summed: a
// flat tree of a million pages then costs three reads per lookup.
constexpr size_t kProbedNode = 64;
// A wider node whose counts would have to be summed is left to the walk,
// which reads it once for every page instead of once per lookup.
constexpr size_t kMaxSummedKids = 4096;

// Arrays longer than this in a page's dictionary (its /Annots of thousands
// of references) count against the lookup budget item by item:
// such a page costs as much to parse as that many small ones, and the
// lookup, which parses it afresh each time, soon leaves it to the list.
constexpr size_t kLongArray = 64;

uint64_t long_array_items(const Dict& dict) {
  uint64_t items = 0;
  for (const auto& entry : dict) {
    if (const Array* array = entry.value.as_array(); array != nullptr && array->size() > kLongArray) {
      items += array->size();
    }
  }
  return items;
}

struct Choice {
  Object kid;
  KidCount count;
  uint64_t rest = 0;  // the page's index within the kid
};

// The count of a flat node's first or last kid. Every lookup through the
// node probes these same two, so they are read through the object cache:
// two objects a node, where reading them afresh tripled each lookup's parsing.
std::optional<KidCount> probe_count(const PageTreeAccess& access, const Object& kid) {
  auto resolved = access.resolve(kid);
  if (!resolved.ok()) return std::nullopt;
  const Dict* dict = resolved->dict_like();
  if (!dict) return std::nullopt;
  return dict_count(access, *dict);
}

// The kid that the counts a lookup kept for the node place page `rest`
// in: a node is gone down into unread (the walk resolves it through the
// object cache), a page is read, as the spot needs its dictionary.
std::optional<Choice> choose_known_kid(const PageTreeAccess& access, const Array& kids, const NodeKids& known,
                                       uint64_t rest, uint64_t& reads) {
  uint64_t sum = 0;
  for (size_t i = 0; i < kids.size(); ++i) {
    if (rest - sum >= known.pages[i]) {
      sum += known.pages[i];
      continue;
    }
    if (known.is_node[i]) return Choice{kids[i], KidCount{Dict(), true, known.pages[i]}, rest - sum};
    ++reads;
    auto count = kid_count(access, kids[i]);
    if (!count || count->is_node || count->pages != 1) return std::nullopt;
    reads += long_array_items(count->dict);
    return Choice{kids[i], std::move(*count), 0};
  }
  return std::nullopt;
}

// The kid of a node declaring `declared` pages that holds its page `rest`.
// Kids whose counts were all summed (and hold no count an indirect object
// could change unseen) are noted in `learnt`.
std::optional<Choice> choose_kid(const PageTreeAccess& access, const Array& kids, uint64_t declared, uint64_t rest,
                                 uint64_t& reads, std::optional<NodeKids>& learnt) {
  if (kids.size() == declared && kids.size() > kProbedNode) {
    for (size_t i : {size_t{0}, kids.size() - 1}) {
      ++reads;
      auto probe = probe_count(access, kids[i]);
      if (!probe || probe->pages != 1) return std::nullopt;
    }
    ++reads;
    auto count = kid_count(access, kids[rest]);
    if (!count || count->pages != 1) return std::nullopt;
    if (!count->is_node) reads += long_array_items(count->dict);
    return Choice{kids[rest], std::move(*count), 0};
  }
  if (kids.size() > kMaxSummedKids) return std::nullopt;
  std::optional<Choice> found;
  uint64_t sum = 0;
  NodeKids seen;
  seen.pages.reserve(kids.size());
  seen.is_node.reserve(kids.size());
  bool keepable = true;
  for (const Object& kid : kids) {
    ++reads;
    auto count = kid_count(access, kid);
    if (!count) return std::nullopt;
    if (!count->is_node) reads += long_array_items(count->dict);
    const uint64_t pages = count->pages;
    seen.pages.push_back(pages);
    seen.is_node.push_back(count->is_node ? 1 : 0);
    if (count->is_node) {
      const Object* declared_count = count->dict.get("Count");
      keepable = keepable && declared_count != nullptr && !declared_count->is_ref();
    }
    if (!found && rest - sum < pages) found = Choice{kid, std::move(*count), rest - sum};
    if (__builtin_add_overflow(sum, pages, &sum)) return std::nullopt;
  }
  if (sum != declared) return std::nullopt;
  if (keepable) learnt = std::move(seen);
  return found;
}

}  // namespace

std::optional<PageSpot> find_page_by_counts(const PageTreeAccess& access, uint64_t index, uint64_t& reads,
                                            NodeKidsCache* cache) {
  const uint64_t epoch = cache ? cache->epoch() : 0;
  auto catalog = access.catalog();
  if (!catalog.ok()) return std::nullopt;
  const Object* root = catalog->get("Pages");
  if (!root) return std::nullopt;
  Object node = *root;
  uint64_t rest = index;
  PageSpot spot;
  std::vector<ObjRef> path;
  for (uint32_t depth = 0; depth <= access.limits().nesting_limit; ++depth) {
    if (auto ref = node.as_ref()) {
      if (std::find(path.begin(), path.end(), *ref) != path.end()) return std::nullopt;
      path.push_back(*ref);
    }
    // Nodes are kept in the object cache: the next lookup passes them again.
    auto resolved = access.resolve(node);
    if (!resolved.ok()) return std::nullopt;
    const Dict* dict = resolved->dict_like();
    if (!dict) return std::nullopt;
    auto own = dict_count(access, *dict);
    if (!own || !own->is_node || rest >= own->pages) return std::nullopt;
    auto kids = access.resolve(*dict->get("Kids"));
    if (!kids.ok() || !kids->is_array()) return std::nullopt;
    spot.inherited.inherit_from(*dict);
    const Array& kid_list = *kids->as_array();
    const std::optional<ObjRef> node_ref = node.as_ref();
    std::shared_ptr<const NodeKids> known = cache && node_ref ? cache->find(*node_ref) : nullptr;
    if (known && known->pages.size() != kid_list.size()) known = nullptr;
    std::optional<Choice> choice;
    if (known) {
      choice = choose_known_kid(access, kid_list, *known, rest, reads);
    } else {
      std::optional<NodeKids> learnt;
      choice = choose_kid(access, kid_list, own->pages, rest, reads, learnt);
      if (choice && learnt && cache && node_ref) cache->keep(*node_ref, std::move(*learnt), epoch);
    }
    if (!choice) return std::nullopt;
    if (choice->count.is_node) {
      node = std::move(choice->kid);
      rest = choice->rest;
      continue;
    }
    spot.reference = choice->kid.as_ref();
    // A referenced page without /Type /Page is recorded by the walk's list.
    if (spot.reference && choice->count.dict.get_type() != std::optional<std::string_view>("Page")) {
      return std::nullopt;
    }
    spot.dict = Object::from_dict(std::move(choice->count.dict));
    return spot;
  }
  return std::nullopt;
}

}  // namespace kx
