#include "kx/annot/name_tree.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "kx/annot/doc_provider.h"
#include "kx/annot/pdf_values.h"

namespace kx {

// A /Names array read once: where each key's first pair is and how many
// string-keyed pairs it holds, the two things a lookup's scan of it yields.
struct NameLeaf {
  // Kept alive so that its address, the leaf's identity, is not reused.
  Object names;
  std::unordered_map<std::string, size_t> first;
  size_t pairs = 0;
};

// One walk of the whole tree that answers every key's lookup: for each key
// its first pair in tree order among the nodes whose kids' /Limits on the
// way down all admit the key, which is the pair a lookup's own walk, skipping
// the kids that exclude it, comes to first. A tree without /Limits walks
// alike for every key, so a lookup is its first pair, preceded or not by a
// cut, or the whole walk's end when it has none.
struct PlainNameWalk {
  // Kept alive, as the root's identity.
  Object root;
  // False when a kid has /Limits and the walk was cut or met a node twice:
  // a lookup's walk reads a part of the tree of its own, whose cuts and
  // repeats differ, so lookups then walk, skipping kids.
  bool usable = false;
  struct Hit {
    Object value;
    bool cut_before = false;
  };
  std::unordered_map<std::string, Hit> first;
  // The walk's warning; empty when it was not cut.
  std::string warning;
};

struct NameTreeIndex::State {
  // Resolved references by number and generation.
  std::unordered_map<uint64_t, Object> resolved;
  // By the payload of the resolved array.
  std::unordered_map<const void*, NameLeaf> leaves;
  // By the root: a reference by number and generation, a direct value by payload.
  std::unordered_map<uint64_t, PlainNameWalk> plain_by_ref;
  std::unordered_map<const void*, PlainNameWalk> plain_by_payload;

  Result<Object> resolve(const DocProvider& provider, const Object& value) {
    const std::optional<ObjRef> ref = value.as_ref();
    if (!ref) return value;
    const uint64_t key = uint64_t{ref->num} << 16 | ref->gen;
    if (const auto at = resolved.find(key); at != resolved.end()) return at->second;
    Result<Object> out = provider.resolve(value);
    if (out.ok()) resolved.emplace(key, *out);
    return out;
  }

  const NameLeaf& leaf(const DocProvider& provider, const Object& names) {
    auto [at, added] = leaves.try_emplace(names.payload_id());
    NameLeaf& leaf = at->second;
    if (!added) return leaf;
    leaf.names = names;
    const Array& items = *names.as_array();
    for (size_t i = 0; i + 1 < items.size(); i += 2) {
      Result<Object> key = provider.resolve(items[i]);
      if (!key.ok()) continue;
      const std::optional<std::string_view> bytes = key->as_string();
      if (!bytes) continue;
      ++leaf.pairs;
      leaf.first.try_emplace(std::string(*bytes), i);
    }
    return leaf;
  }
};

NameTreeIndex::NameTreeIndex() : state_(std::make_unique<State>()) {}
NameTreeIndex::NameTreeIndex(NameTreeIndex&&) noexcept = default;
NameTreeIndex& NameTreeIndex::operator=(NameTreeIndex&&) noexcept = default;
NameTreeIndex::~NameTreeIndex() = default;

namespace {

// Why a walk stopped reading part of the tree; the first reason is the one
// reported.
enum class Cut : uint8_t { None, Depth, Entries, Nodes, Repeat };

std::string_view cut_text(Cut cut) {
  switch (cut) {
    case Cut::Depth: return "deeper than 32 levels";
    case Cut::Entries: return "more than 1000000 entries";
    case Cut::Nodes: return "more than 1000000 nodes";
    case Cut::Repeat: return "a node or array reached more than once";
    case Cut::None: break;
  }
  return "";
}

// A pair seen by the walk; returning false ends the walk.
using PairVisitor = std::function<bool(std::string_view key, const Object& value)>;
// Whether a kid (as stored) is worth descending into.
using KidFilter = std::function<bool(const Object& kid)>;

class NameTreeWalk;

// The two strings of a kid's /Limits, when it has exactly that.
std::optional<std::pair<std::string, std::string>> kid_limits(const DocProvider& provider, const NameTreeWalk& walk,
                                                              const Object& kid);

// Every node, /Kids array and /Names array is read once, by identity: an
// object number for what is reached through a reference, the shared payload
// for a direct dictionary or array (kept alive so its address is not reused).
// That is what keeps a tree whose direct kids share one /Kids array from
// growing exponentially. With an index, a lookup (`wanted` set) takes a
// /Names array's answer from the index instead of scanning it.
class NameTreeWalk {
 public:
  explicit NameTreeWalk(const DocProvider& provider, NameTreeIndex::State* index = nullptr,
                        std::optional<std::string_view> wanted = std::nullopt)
      : provider_(provider), index_(index), wanted_(wanted) {}

  // No warning is left when the walk was cut.
  void set_quiet() { quiet_ = true; }
  // The walk keeps, for the node whose pairs are being read, the /Limits
  // of its kid and of each kid above it (the keys all of them admit).
  void set_bounded() { bounded_ = true; }
  // Whether a bounded walk met a kid with /Limits.
  bool limited() const { return !bounds_.empty(); }
  // Whether the /Limits above the node being read admit the key.
  bool admits(std::string_view key) const {
    if (current_ < 0) return true;
    const std::pair<std::string, std::string>& b = bounds_[size_t(current_)];
    // std::string compares bytes as unsigned, a prefix first.
    return b.first <= key && key <= b.second;
  }
  bool was_cut() const { return cut_ != Cut::None; }
  // Whether every pair of the tree was read: no cut, and no node, array or
  // key below the root left out because it could not be read.
  bool read_whole() const { return cut_ == Cut::None && !skipped_; }
  std::string warning() const {
    return cut_ == Cut::None ? std::string() : "name tree read in part: " + std::string(cut_text(cut_));
  }

  Result<Object> resolve(const Object& value) const {
    return index_ != nullptr ? index_->resolve(provider_, value) : provider_.resolve(value);
  }

  void run(const Object& root, const PairVisitor& on_pair, const KidFilter& admit) {
    struct Pending {
      Object node;
      uint32_t depth;
      // Into bounds_, -1 for none.
      int64_t bounds;
    };
    std::vector<Pending> stack;
    stack.push_back({root, 0, -1});
    while (!stack.empty()) {
      Pending top = std::move(stack.back());
      stack.pop_back();
      if (top.depth > kNameTreeMaxDepth) {
        note(Cut::Depth);
        continue;
      }
      if (pairs_ > kNameTreeMaxEntries) {
        note(Cut::Entries);
        break;
      }
      if (nodes_ >= kNameTreeMaxNodes) {
        note(Cut::Nodes);
        break;
      }
      std::optional<Object> resolved = first_visit(top.node);
      // A root that is no tree holds nothing to lose; a kid that is none
      // may hold pairs the walk cannot see.
      const Dict* node = resolved ? resolved->dict_like() : nullptr;
      if (node == nullptr) {
        if (top.depth > 0) skipped_ = true;
        continue;
      }
      ++nodes_;
      current_ = top.bounds;
      if (!read_pairs(*node, on_pair)) break;
      std::optional<Object> kids = array_of(*node, "Kids");
      if (!kids) continue;
      const Array& items = *kids->as_array();
      // Reversed, so that kids come off the stack in array order.
      for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (admit && !admit(*it)) continue;
        stack.push_back({*it, top.depth + 1, bounded_ ? kid_bounds(*it, top.bounds) : -1});
      }
    }
    if (cut_ != Cut::None && !quiet_) provider_.warn(warning());
  }

  size_t pairs() const { return pairs_; }

 private:
  void note(Cut cut) {
    if (cut_ == Cut::None) cut_ = cut;
  }

  // The bounds under a kid: its /Limits within those above it, when it has
  // them.
  int64_t kid_bounds(const Object& kid, int64_t above) {
    std::optional<std::pair<std::string, std::string>> own = kid_limits(provider_, *this, kid);
    if (!own) return above;
    if (above >= 0) {
      const std::pair<std::string, std::string>& outer = bounds_[size_t(above)];
      own->first = std::max(own->first, outer.first);
      own->second = std::min(own->second, outer.second);
    }
    bounds_.push_back(std::move(*own));
    return int64_t(bounds_.size()) - 1;
  }

  // The value resolved when neither it nor what it resolves to was met
  // before in this walk; none otherwise (noting the repeat) or when it does
  // not resolve.
  std::optional<Object> first_visit(const Object& value) {
    if (const std::optional<ObjRef> ref = value.as_ref()) {
      if (!numbers_.insert(ref->num).second) {
        note(Cut::Repeat);
        return std::nullopt;
      }
    }
    Result<Object> resolved = resolve(value);
    if (!resolved.ok()) return std::nullopt;
    if (const void* id = resolved->payload_id(); id != nullptr && !resolved->is_string() && !resolved->is_name()) {
      if (!payloads_.insert(id).second) {
        note(Cut::Repeat);
        return std::nullopt;
      }
      held_.push_back(*resolved);
    }
    return std::move(resolved).value();
  }

  // The key's array, resolved, on its first visit.
  std::optional<Object> array_of(const Dict& node, std::string_view key) {
    const Object* stored = node.get(key);
    if (stored == nullptr) return std::nullopt;
    std::optional<Object> value = first_visit(*stored);
    if (!value || !value->is_array()) {
      skipped_ = true;
      return std::nullopt;
    }
    return value;
  }

  bool read_pairs(const Dict& node, const PairVisitor& on_pair) {
    std::optional<Object> names = array_of(node, "Names");
    if (!names) return true;
    const Array& items = *names->as_array();
    if (items.size() % 2 != 0) skipped_ = true;
    if (index_ != nullptr && wanted_) {
      const NameLeaf& leaf = index_->leaf(provider_, *names);
      const auto found = leaf.first.find(std::string(*wanted_));
      if (found == leaf.first.end()) {
        pairs_ += leaf.pairs;
        return true;
      }
      ++pairs_;
      return on_pair(*wanted_, items[found->second + 1]);
    }
    for (size_t i = 0; i + 1 < items.size(); i += 2) {
      Result<Object> key = provider_.resolve(items[i]);
      const std::optional<std::string_view> bytes = key.ok() ? key->as_string() : std::nullopt;
      if (!bytes) {
        skipped_ = true;
        continue;
      }
      ++pairs_;
      if (!on_pair(*bytes, items[i + 1])) return false;
    }
    return true;
  }

  const DocProvider& provider_;
  NameTreeIndex::State* index_;
  std::optional<std::string_view> wanted_;
  std::unordered_set<uint32_t> numbers_;
  std::unordered_set<const void*> payloads_;
  std::vector<Object> held_;
  size_t nodes_ = 0;
  size_t pairs_ = 0;
  Cut cut_ = Cut::None;
  bool skipped_ = false;
  bool quiet_ = false;
  bool bounded_ = false;
  std::vector<std::pair<std::string, std::string>> bounds_;
  int64_t current_ = -1;
};

std::optional<std::pair<std::string, std::string>> kid_limits(const DocProvider& provider, const NameTreeWalk& walk,
                                                              const Object& kid) {
  Result<Object> node = walk.resolve(kid);
  if (!node.ok() || node->dict_like() == nullptr) return std::nullopt;
  return node_limits(provider, *node->dict_like());
}

// The tree's walk for any key, read once per root, so that a run of
// lookups costs one walk and a lookup each rather than a walk each: a tree
// whose upper levels have no /Limits would otherwise be walked down to its
// leaves' /Limits for every key.
const PlainNameWalk& plain_walk(const DocProvider& provider, NameTreeIndex::State& index, const Object& root) {
  static const PlainNameWalk kNone;
  PlainNameWalk* plain = nullptr;
  if (const std::optional<ObjRef> ref = root.as_ref()) {
    plain = &index.plain_by_ref[uint64_t{ref->num} << 16 | ref->gen];
  } else if (const void* id = root.payload_id(); id != nullptr) {
    plain = &index.plain_by_payload[id];
  } else {
    // A number or the like: no tree, and nothing to tell it by.
    return kNone;
  }
  if (!plain->root.is_null()) return *plain;
  plain->root = root;
  NameTreeWalk walk(provider, &index);
  walk.set_quiet();
  walk.set_bounded();
  walk.run(
      root,
      [&](std::string_view key, const Object& value) {
        if (walk.admits(key)) plain->first.try_emplace(std::string(key), PlainNameWalk::Hit{value, walk.was_cut()});
        return true;
      },
      nullptr);
  plain->usable = !walk.limited() || !walk.was_cut();
  plain->warning = walk.warning();
  if (!plain->usable) plain->first.clear();
  return *plain;
}

}  // namespace

std::optional<Object> name_tree_lookup(const DocProvider& provider, const Object& root, std::string_view key,
                                       NameTreeIndex* index) {
  std::optional<Object> found;
  if (index != nullptr) {
    const PlainNameWalk& plain = plain_walk(provider, index->state(), root);
    if (plain.usable) {
      const auto hit = plain.first.find(std::string(key));
      const bool cut = hit == plain.first.end() ? !plain.warning.empty() : hit->second.cut_before;
      if (cut) provider.warn(plain.warning);
      if (hit == plain.first.end()) return found;
      Result<Object> resolved = provider.resolve(hit->second.value);
      if (resolved.ok()) found = std::move(resolved).value();
      return found;
    }
  }
  NameTreeWalk walk(provider, index != nullptr ? &index->state() : nullptr, key);
  walk.run(
      root,
      [&](std::string_view k, const Object& value) {
        if (k != key) return true;
        Result<Object> resolved = provider.resolve(value);
        if (resolved.ok()) found = std::move(resolved).value();
        return false;
      },
      [&](const Object& kid) {
        const auto limits = kid_limits(provider, walk, kid);
        // std::string compares bytes as unsigned, a prefix first.
        return !limits || (limits->first <= key && key <= limits->second);
      });
  return found;
}

NameTreeRead read_name_tree(const DocProvider& provider, const Object& root) {
  NameTreeRead out;
  NameTreeWalk walk(provider);
  walk.run(
      root,
      [&](std::string_view key, const Object& value) {
        out.entries.push_back({std::string(key), value});
        return true;
      },
      nullptr);
  out.whole = walk.read_whole();
  return out;
}

std::vector<NameTreeEntry> collect_name_tree(const DocProvider& provider, const Object& root) {
  return read_name_tree(provider, root).entries;
}

Dict build_name_tree_leaf(std::vector<NameTreeEntry> entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const NameTreeEntry& a, const NameTreeEntry& b) { return a.key < b.key; });
  Array items;
  items.reserve(entries.size() * 2);
  for (NameTreeEntry& entry : entries) {
    items.push_back(Object::new_string(entry.key));
    items.push_back(std::move(entry.value));
  }
  return dict_from_entries({{"Names", Object::from_array(std::move(items))}});
}

std::optional<std::pair<std::string, std::string>> node_limits(const DocProvider& provider, const Dict& node) {
  const Object limits = provider.get_resolved(node, "Limits");
  const Array* items = limits.as_array();
  if (items == nullptr || items->size() != 2) return std::nullopt;
  Result<Object> low = provider.resolve((*items)[0]);
  Result<Object> high = provider.resolve((*items)[1]);
  if (!low.ok() || !high.ok() || !low->is_string() || !high->is_string()) return std::nullopt;
  return std::pair{std::string(*low->as_string()), std::string(*high->as_string())};
}

}  // namespace kx
