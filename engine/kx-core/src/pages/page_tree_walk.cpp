// Flattening the page tree: an iterative walk over an explicit stack with
// bounds on pages, visits, depth and repeats, so that damaged or hostile
// trees cost time in proportion to the file; then, when the walk finds no
// real page, a search of the whole file for page objects. Both ask the
// caller's stop now and then.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kx/core/page_tree.h"

namespace kx {
namespace {

constexpr uint64_t kU64Max = std::numeric_limits<uint64_t>::max();
// Parents followed by the object search.
constexpr uint32_t kMaxParentChain = 64;
// Kids visited or objects searched between two questions to the caller's
// stop: a question costs a call through std::function, a visit a lookup
// of an object, so asking this seldom costs nothing measurable.
constexpr uint32_t kStopInterval = 1024;

uint64_t saturating_mul(uint64_t a, uint64_t b) {
  uint64_t r;
  return __builtin_mul_overflow(a, b, &r) ? kU64Max : r;
}
uint64_t saturating_add(uint64_t a, uint64_t b) {
  uint64_t r;
  return __builtin_add_overflow(a, b, &r) ? kU64Max : r;
}

uint64_t key_of(ObjRef r) { return (uint64_t{r.num} << 16) | r.gen; }

bool is_type(const Dict& dict, std::string_view type) {
  auto t = dict.get_type();
  return t && *t == type;
}

// The kids of one node still to visit. Holding the node's kids array with
// a position, rather than one stack item per kid, keeps the stack as deep
// as the tree instead of as wide as every /Kids array on the current path;
// the order of visits is the same. A frame lives exactly as long as its
// kids are being visited, so the frames on the stack are the ancestors of
// the kid being visited: the chain of ancestors needs no storage of its own.
struct KidsFrame {
  Object kids;  // an array
  size_t next = 0;
  uint32_t inherited = 0;  // what every kid of the node inherits: an index into `PageList::inherited`
  uint32_t depth = 0;  // of the kids
  std::optional<ObjRef> node;  // the node's reference, when it was reached through one
};

class PageTreeWalk {
 public:
  PageTreeWalk(const PageTreeAccess& access, const CallerStop& stop) : access_(access), stop_(stop) {
    const uint64_t count = access.table().count();
    page_limit_ = std::min(std::max(saturating_mul(count, 4), uint64_t{65536}),
                           uint64_t{access.limits().count_limit});
    visit_budget_ = saturating_mul(page_limit_, 4);
    repeat_allowance_ = saturating_add(saturating_mul(count, 4), 64);
    nesting_limit_ = access.limits().nesting_limit;
  }

  std::optional<PageList> run() {
    bool emptied_by_edits = false;
    if (auto catalog = access_.catalog(); catalog.ok()) {
      if (const Object* pages = catalog->get("Pages")) {
        walk(*pages);
        if (stopped_) return std::nullopt;
        emptied_by_edits = is_edited_node(*pages);
      }
    }
    for (const PageEntry& e : out_.entries) {
      if (!e.is_placeholder) return std::move(out_);
    }
    // Deleting every page leaves the page objects in the file; an edited
    // root that lists no page is the document's truth, not damage to repair.
    if (emptied_by_edits && out_.entries.empty()) return std::move(out_);
    return search_page_objects();
  }

 private:
  // Asks the caller's stop once every kStopInterval calls; true once it said stop.
  bool should_stop() {
    if (++since_asked_ < kStopInterval) return false;
    since_asked_ = 0;
    stopped_ = stop_.raised();
    return stopped_;
  }

  // The root is a node of the edit overlay with a /Kids array.
  bool is_edited_node(const Object& root) const {
    auto ref = root.as_ref();
    if (!ref) return false;
    auto edited = access_.edited_object(ref->num);
    const Dict* dict = edited ? edited->as_dict() : nullptr;
    return dict && dict->get_array("Kids") != nullptr;
  }

  void walk(const Object& root) {
    frames_.push_back(KidsFrame{Object::from_array(Array{root}), 0, 0, 0, std::nullopt});
    while (!frames_.empty()) {
      KidsFrame& top = frames_.back();
      const Array& kids = *top.kids.as_array();
      if (top.next == kids.size()) {
        frames_.pop_back();
        continue;
      }
      Object kid = kids[top.next++];
      std::optional<ObjRef> ref = kid.as_ref();
      if (repeat_mode_ && ref && (listed_.count(key_of(*ref)) || expanded_.count(key_of(*ref)))) continue;
      if (out_.size() >= page_limit_ || visit_budget_ == 0) {
        access_.warn("page tree too large: remaining pages ignored");
        return;
      }
      --visit_budget_;
      if (should_stop()) return;
      if (top.depth > nesting_limit_) {
        access_.warn("page tree nested too deeply: subtree ignored");
        continue;
      }
      if (ref && is_ancestor(*ref)) {
        if (!cycle_warned_) access_.warn("cycle in page tree ignored");
        cycle_warned_ = true;
        continue;
      }
      visit(kid, ref);
    }
  }

  // One kid of the top frame. Pushing a frame moves the frames, so the
  // top frame is read before anything is pushed. Kids are read without
  // filling the object cache: the list keeps only where each page is.
  void visit(const Object& kid, std::optional<ObjRef> ref) {
    const uint32_t depth = frames_.back().depth;
    const uint32_t inherited = frames_.back().inherited;
    Object dict_obj;
    if (auto resolved = access_.resolve_transient(kid); resolved.ok()) {
      if (resolved->is_dict()) {
        dict_obj = std::move(resolved).value();
      } else if (const Stream* s = resolved->as_stream()) {
        dict_obj = Object::from_dict(s->dict);
      }
    }
    if (!dict_obj.is_dict()) {
      if (ref && depth != 0) {
        access_.warn("page tree node " + std::to_string(ref->num) + " " + std::to_string(ref->gen) +
                     " R is unusable: an empty page stands in for it");
        // A stand-in has no /Type /Page either.
        out_.untyped.push_back(ref->num);
        add_entry(PageEntry{ref, inherited, PageEntry::kNoDirect, true});
      }
      return;
    }
    const Dict& dict = *dict_obj.as_dict();
    const bool typed_page = is_type(dict, "Page");
    Object kids_obj;
    if (!typed_page) {
      if (const Object* kids = dict.get("Kids")) {
        if (auto resolved = access_.resolve(*kids); resolved.ok() && resolved->is_array()) {
          kids_obj = std::move(resolved).value();
        }
      }
    }
    if (kids_obj.is_array()) {
      if (depth == 0) reserve_for(dict);
      if (ref) expanded_.insert(key_of(*ref));
      if (!kids_obj.as_array()->empty()) {
        frames_.push_back(KidsFrame{std::move(kids_obj), 0, handed_down(inherited, dict), depth + 1, ref});
      }
      return;
    }
    if (!typed_page && is_type(dict, "Pages")) return;
    PageEntry entry{ref, inherited, PageEntry::kNoDirect, false};
    if (!ref) {
      entry.direct = static_cast<uint32_t>(out_.direct.size());
      out_.direct.push_back(std::move(dict_obj));
    } else if (!typed_page) {
      out_.untyped.push_back(ref->num);
    }
    add_entry(entry);
  }

  // The attributes a node hands down: its parent's, with its own in their
  // place. A node that sets none shares its parent's set.
  uint32_t handed_down(uint32_t parent, const Dict& node) {
    PageAttrs attrs = out_.inherited[parent];
    attrs.inherit_from(node);
    const PageAttrs& before = out_.inherited[parent];
    if (attrs.resources == before.resources && attrs.media_box == before.media_box &&
        attrs.crop_box == before.crop_box && attrs.rotate == before.rotate) {
      return parent;
    }
    // The walk visits at most `page_limit_ * 4` kids, far fewer than 2^32.
    out_.inherited.push_back(std::move(attrs));
    return static_cast<uint32_t>(out_.inherited.size() - 1);
  }

  // Room for the pages the root declares, so that a large tree does not
  // grow the list and the set step by step. Capped: a declared count costs
  // the file nothing, so it must not buy much memory before pages are seen.
  void reserve_for(const Dict& root) {
    constexpr uint64_t kMaxReserve = uint64_t{1} << 17;
    auto declared = root.get_int("Count");
    if (!declared || *declared <= 0 || uint64_t(*declared) > access_.table().count()) return;
    const size_t n = static_cast<size_t>(std::min({uint64_t(*declared), page_limit_, kMaxReserve}));
    out_.entries.reserve(n);
    listed_.reserve(n);
  }

  // Number and generation must both match.
  bool is_ancestor(ObjRef ref) const {
    for (const KidsFrame& f : frames_) {
      if (f.node == ref) return true;
    }
    return false;
  }

  void add_entry(const PageEntry& entry) {
    if (!entry.reference || listed_.insert(key_of(*entry.reference)).second) {
      out_.entries.push_back(entry);
      return;
    }
    if (repeat_mode_) return;
    if (++repeats_ <= repeat_allowance_) {
      out_.entries.push_back(entry);
      return;
    }
    repeat_mode_ = true;
    access_.warn("page tree too large: it lists the same page objects over and over; each page is kept once");
    std::unordered_set<uint64_t> seen;
    std::vector<PageEntry> kept;
    for (PageEntry& e : out_.entries) {
      if (!e.reference || seen.insert(key_of(*e.reference)).second) kept.push_back(std::move(e));
    }
    out_.entries = std::move(kept);
  }

  // Every /Type /Page dictionary of the table in use, in object-number
  // order, with the attributes inherited along its /Parent chain.
  std::optional<PageList> search_page_objects() {
    PageList found;
    const XrefTable& table = access_.table();
    auto consider = [&](uint32_t num, const XrefEntry& e) {
      if (stopped_ || should_stop()) return;
      if (e.kind != XrefEntry::kInUse && e.kind != XrefEntry::kInStream) return;
      const uint16_t gen = e.kind == XrefEntry::kInUse ? e.generation : 0;
      Object obj;
      if (auto edited = access_.edited_object(num)) {
        obj = std::move(*edited);
      } else if (auto loaded = access_.load_file_object(num); loaded.ok()) {
        obj = std::move(loaded).value();
      } else {
        return;
      }
      const Dict* dict = obj.as_dict();
      if (!dict || !is_type(*dict, "Page")) return;
      found.inherited.push_back(inherited_along_parents(*dict));
      const auto inherited = static_cast<uint32_t>(found.inherited.size() - 1);
      found.entries.push_back(PageEntry{ObjRef{num, gen}, inherited, PageEntry::kNoDirect, false});
    };
    const auto& dense = table.dense();
    for (size_t n = 0; n < dense.size(); ++n) consider(static_cast<uint32_t>(n), dense[n]);
    for (const auto& [num, e] : table.sparse()) consider(num, e);
    if (stopped_) return std::nullopt;
    if (!found.empty()) return found;
    if (!out_.empty()) {
      access_.warn("no page object could be loaded: " + std::to_string(out_.size()) +
                   " empty page(s) stand in for the page tree's kids");
    }
    return std::move(out_);
  }

  PageAttrs inherited_along_parents(const Dict& page) const {
    std::vector<Object> chain;  // nearest ancestor first
    const Dict* current = &page;
    for (uint32_t n = 0; n < kMaxParentChain; ++n) {
      const Object* parent = current->get("Parent");
      if (!parent) break;
      auto resolved = access_.resolve(*parent);
      if (!resolved.ok() || !resolved->is_dict()) break;
      chain.push_back(std::move(resolved).value());
      current = chain.back().as_dict();
    }
    PageAttrs attrs;
    for (size_t i = chain.size(); i-- > 0;) attrs.inherit_from(*chain[i].as_dict());
    return attrs;
  }

  const PageTreeAccess& access_;
  const CallerStop& stop_;
  uint32_t since_asked_ = 0;
  bool stopped_ = false;
  uint64_t page_limit_ = 0;
  uint64_t visit_budget_ = 0;
  uint64_t repeat_allowance_ = 0;
  uint32_t nesting_limit_ = 0;

  std::vector<KidsFrame> frames_;
  PageList out_;
  std::unordered_set<uint64_t> listed_;
  std::unordered_set<uint64_t> expanded_;
  uint64_t repeats_ = 0;
  bool repeat_mode_ = false;
  bool cycle_warned_ = false;
};

}  // namespace

std::optional<PageList> flatten_page_tree(const PageTreeAccess& access, const CallerStop& stop) {
  return PageTreeWalk(access, stop).run();
}

}  // namespace kx
