#include "kx/convert/pdfa/pdfa_actions.h"

#include <array>
#include <deque>
#include <set>
#include <string_view>
#include <vector>

namespace kx::conversion {
namespace {

constexpr std::array<std::string_view, 11> kAlwaysForbidden = {
    "Launch", "Sound", "Movie", "ResetForm", "ImportData", "Hide", "SetOCGState", "Rendition", "Trans", "GoTo3DView",
    "JavaScript"};

// The only Named actions that stay: page navigation.
constexpr std::array<std::string_view, 4> kAllowedNamed = {"NextPage", "PrevPage", "FirstPage", "LastPage"};

template <size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::string_view n : names) {
    if (n == name) return true;
  }
  return false;
}

struct Pending {
  Object action;  // as written: a reference keeps its number for the seen set
  uint32_t depth = 0;
};

}  // namespace

bool is_forbidden_action(const Dict& action) {
  const std::optional<std::string_view> kind = action.get_name("S");
  if (!kind) return false;
  // A /Type that is a name must say Action; any other kind of value is ignored.
  const Object* type = action.get("Type");
  if (type && type->is_name() && !type->is_name("Action")) return false;
  if (*kind == "Named") {
    const std::optional<std::string_view> named = action.get_name("N");
    return !named || !listed(kAllowedNamed, *named);
  }
  return listed(kAlwaysForbidden, *kind);
}

// Breadth first, so that each action object is met first at its shortest
// distance from the start: the depth limit then judges the real nesting
// and not the order in which shared /Next entries happen to be reached.
// Indirect actions are queued once (by object number), so a cycle ends and
// a /Next graph that shares its nodes costs one visit per node. A /Next
// array is spread once as well (by number, or by payload when direct): a
// thousand actions naming one long array would otherwise cost a thousand
// times its length.
bool action_chain_forbidden(const Document& doc, const Object& action, ActionWalkCounts* counts) {
  uint64_t visits = 0;
  uint64_t entries = 0;
  std::set<uint32_t> queued;
  std::set<uint32_t> spread_arrays;
  std::set<const void*> spread_direct_arrays;
  // Held so that no other array can take a spread one's address.
  std::vector<Object> kept_direct_arrays;
  std::deque<Pending> pending;
  auto enqueue = [&](const Object& obj, uint32_t depth) {
    if (const std::optional<ObjRef> ref = obj.as_ref()) {
      if (!queued.insert(ref->num).second) return;
    }
    pending.push_back(Pending{obj, depth});
  };
  auto answer = [&](bool forbidden) {
    if (counts) *counts = ActionWalkCounts{visits, entries};
    return forbidden;
  };

  enqueue(action, 0);
  while (!pending.empty()) {
    const Pending item = std::move(pending.front());
    pending.pop_front();
    Result<Object> resolved = doc.resolve(item.action);
    if (!resolved.ok()) continue;
    const Dict* dict = resolved->dict_like();
    if (!dict) continue;
    // An action nested deeper than the limit, or more actions than the
    // budget, is more than a checker can vouch for.
    if (item.depth > kMaxActionDepth || visits >= kMaxActionNodes) return answer(true);
    ++visits;
    if (is_forbidden_action(*dict)) return answer(true);

    const Object* next_entry = dict->get("Next");
    if (!next_entry) continue;
    Result<Object> next = doc.resolve(*next_entry);
    if (!next.ok()) continue;
    if (const Array* items = next->as_array()) {
      if (next_entry->is_ref()) {
        if (!spread_arrays.insert(next_entry->as_ref()->num).second) continue;
      } else {
        if (!spread_direct_arrays.insert(next->payload_id()).second) continue;
        kept_direct_arrays.push_back(*next);
      }
      entries += items->size();
      for (const Object& element : *items) enqueue(element, item.depth + 1);
    } else if (next->is_dict()) {
      // Queue the entry as written so that a reference is recognised again.
      enqueue(*next_entry, item.depth + 1);
    }
  }
  return answer(false);
}

}  // namespace kx::conversion
