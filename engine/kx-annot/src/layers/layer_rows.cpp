// The layers list: /D /Order walked once per array, or /OCGs in order.
#include <string>
#include <unordered_set>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/annot/layers.h"
#include "kx/annot/pdf_values.h"
#include "layer_walks.h"

namespace kx {

namespace {

// Why a walk stopped short, if it did (the first reason met).
enum class Cut { none, depth, rows, items, radio };

std::string cut_text(Cut cut) {
  switch (cut) {
    case Cut::depth:
      return "nested deeper than " + std::to_string(kLayerMaxDepth) + " levels";
    case Cut::rows:
      return "more than " + std::to_string(kLayerMaxRows) + " rows";
    case Cut::items:
      return "more than " + std::to_string(kLayerMaxItems) + " items";
    case Cut::radio:
      return "/RBGroups of more than " + std::to_string(kLayerMaxItems) + " items";
    case Cut::none:
      break;
  }
  return {};
}

// One pass that turns the configuration into rows: walk_order first, list_groups only if that
// returns false, then take_rows, which empties the walk. It keeps references to the provider and
// the configuration, so both must outlive it.
class RowWalk {
 public:
  RowWalk(const DocProvider& provider, const LayerConfig& config) : provider_(provider), config_(config) {
    // An incomplete radio set is noted before the walk begins, so it is the reason reported even
    // if the walk is cut as well. The walk itself still runs.
    if (config.radio_in_part) cut_ = Cut::radio;
  }

  // /Order's items when it has any.
  bool walk_order() {
    const Object* stored = config_.config.get("Order");
    if (stored == nullptr) return false;
    const Object order = resolve(*stored);
    const Array* items = order.as_array();
    if (items == nullptr || items->empty()) return false;
    // Marks /Order itself as visited, so a nested reference back to it is not walked again.
    identities_.first_visit(*stored, order);
    walk(*items, 0, 0);
    // True even when no row came out: /OCGs stands in only for a missing or empty /Order, or one
    // that is not an array.
    return true;
  }

  // The groups of /OCGs in order, at depth 0.
  void list_groups() {
    const Object groups = provider_.get_resolved(config_.properties, "OCGs");
    const Array* items = groups.as_array();
    if (items == nullptr) return;
    for (const Object& item : *items) {
      if (!take_item()) return;
      if (item.is_ref()) add_group(item, resolve(item), 0);
    }
  }

  std::vector<LayerRow> take_rows() { return std::move(rows_); }
  Cut cut() const { return cut_; }

 private:
  Object resolve(const Object& value) const {
    Result<Object> resolved = provider_.resolve(value);
    return resolved ? std::move(resolved).value() : Object::null();
  }

  void note(Cut cut) {
    if (cut_ == Cut::none) cut_ = cut;
  }

  bool take_item() {
    // One budget for all levels. Once it is spent, each enclosing walk stops at its own next item.
    if (items_read_ >= kLayerMaxItems) {
      note(Cut::items);
      return false;
    }
    ++items_read_;
    return true;
  }

  bool room_for_row() {
    if (rows_.size() < kLayerMaxRows) return true;
    note(Cut::rows);
    return false;
  }

  // The items of one array from `from` on, at `depth`.
  void walk(const Array& items, size_t from, uint32_t depth) {
    // The top level is depth 0, so an array at exactly kLayerMaxDepth is still walked.
    if (depth > kLayerMaxDepth) {
      note(Cut::depth);
      return;
    }
    for (size_t i = from; i < items.size(); ++i) {
      if (!take_item()) return;
      const Object& item = items[i];
      if (item.is_string()) {
        add_label(item, depth);
        continue;
      }
      const Object value = item.is_ref() ? resolve(item) : item;
      if (value.is_array()) {
        walk_level(item, value, depth);
        continue;
      }
      if (!item.is_ref()) continue;
      add_group(item, value, depth);
      // An array after a group holds the group's children.
      if (i + 1 < items.size()) {
        // In [A [B C] D] with groups A to D, A and D get depth 0, B and C depth 1. The array is
        // skipped in the outer loop even when it was visited before, or it would be met again as a
        // level of its own. It is also walked when its group got no row.
        const Object& next = items[i + 1];
        const Object children = next.is_ref() ? resolve(next) : next;
        if (const Array* kids = children.as_array()) {
          if (!take_item()) return;
          ++i;
          if (identities_.first_visit(next, children)) walk(*kids, 0, depth + 1);
        }
      }
    }
  }

  // An array met as an item: a level one deeper, named by its first item
  // when that is a string.
  void walk_level(const Object& stored, const Object& value, uint32_t depth) {
    if (!identities_.first_visit(stored, value)) return;
    const Array& items = *value.as_array();
    // The label stands at the array's own depth and the rest one deeper: [(Tools) A B] at depth 0
    // gives Tools at 0, A and B at 1. Starting at 1 keeps the label from being added twice.
    if (!items.empty() && items[0].is_string()) {
      add_label(items[0], depth);
      walk(items, 1, depth + 1);
    } else {
      walk(items, 0, depth + 1);
    }
  }

  void add_label(const Object& text, uint32_t depth) {
    if (!room_for_row()) return;
    LayerRow row;
    row.text = object_text(text);
    row.kind = LayerKind::label;
    row.depth = depth;
    rows_.push_back(std::move(row));
  }

  void add_group(const Object& stored, const Object& value, uint32_t depth) {
    const ObjRef ref = *stored.as_ref();
    // A group named in several places keeps its first row only.
    if (groups_.contains(ref)) return;
    const Dict* dict = value.dict_like();
    if (dict == nullptr || !room_for_row()) return;
    groups_.insert(ref);
    LayerRow row;
    row.text = object_text(provider_.get_resolved(*dict, "Name"));
    row.kind = LayerKind::group;
    row.ref = ref;
    row.depth = depth;
    // 2 marks a member of a radio-button group, 1 any other group.
    row.control = config_.radio.contains(ref) ? 2 : 1;
    row.on = !config_.off.contains(ref);
    row.locked = config_.locked.contains(ref);
    rows_.push_back(std::move(row));
  }

  const DocProvider& provider_;
  const LayerConfig& config_;
  std::vector<LayerRow> rows_;
  RefSet groups_;
  ArrayIdentities identities_;
  size_t items_read_ = 0;
  Cut cut_ = Cut::none;
};

}  // namespace

// set_layer takes an index into these rows and builds them anew to find the group, so the same
// document must give the same rows in the same order, whatever `warn` is.
std::vector<LayerRow> layer_rows(const DocProvider& provider, const LayerConfig& config, bool warn) {
  RowWalk walk(provider, config);
  if (!walk.walk_order()) walk.list_groups();
  if (warn && walk.cut() != Cut::none) provider.warn("layers read in part: " + cut_text(walk.cut()));
  return walk.take_rows();
}

std::vector<LayerRow> list_layers(const DocProvider& provider) {
  const std::optional<LayerConfig> config = read_layer_config(provider);
  if (!config) return {};
  return layer_rows(provider, *config, true);
}

}  // namespace kx
