// The editing part of a document: the overlay of edited objects, the edited
// trailer, the undo history and the page revision bookkeeping. Plain data:
// the Document guards it with its edit lock (readers take the read side,
// anything that changes it the write side) and the edit operations that
// keep its invariants live with the Document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kx/core/object.h"

namespace kx {

// One edited object: its current value and the document revision reached
// by the store that wrote it (the object's edit stamp).
struct OverlayEntry {
  Object value;
  uint64_t stamp = 0;
};

// One object changed by an undo step. An absent value means "no overlay
// entry": applying it lets the file's object show through again.
struct ObjectChange {
  std::optional<Object> before;
  std::optional<Object> after;
  uint32_t num = 0;
};

// The edited trailer as a step saw it: not recorded, recorded as "no edited
// trailer" (recorded set, trailer absent), or recorded as a dictionary.
struct TrailerRecord {
  bool recorded = false;
  std::optional<Dict> trailer;
};

// One undo step, also the operation being recorded.
struct HistoryEntry {
  std::string label;
  std::vector<ObjectChange> changes;  // recording order, one per number
  TrailerRecord trailer_before;
  TrailerRecord trailer_after;
};

struct EditState {
  std::vector<HistoryEntry> history;  // oldest first
  std::optional<Dict> edited_trailer;
  std::optional<HistoryEntry> pending;  // present exactly while op_depth > 0
  std::unordered_map<uint32_t, OverlayEntry> overlay;
  std::unordered_map<uint32_t, uint64_t> page_stamps;
  std::unordered_map<uint32_t, std::vector<uint32_t>> dependants;
  std::unordered_map<uint32_t, std::vector<uint32_t>> page_dependencies;
  std::unordered_set<uint32_t> stale_pages;
  uint64_t history_position = 0;
  uint64_t stamp_counter = 0;
  uint64_t global_epoch = 0;
  uint32_t next_object_number = 0;  // 0: not computed yet
  uint32_t op_depth = 0;

  // What the modified flag must say: an edited trailer or any edited object.
  bool has_edits() const { return edited_trailer.has_value() || !overlay.empty(); }
  // The overlay's value for a number, or null pointer.
  const Object* find(uint32_t num) const {
    auto it = overlay.find(num);
    return it == overlay.end() ? nullptr : &it->second.value;
  }
};

}  // namespace kx
